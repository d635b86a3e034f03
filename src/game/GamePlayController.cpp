/*
 * Runs one gameplay scene from start to result. Start reads the mode, level and money from the
 * saved keys into members, activates the level object and sets the clock going, and Update then
 * counts scaled seconds and refreshes the HUD digits. HUD controls arrive as numbers in
 * gamePlayController, which opens and closes panels; the pause, objective and watch-video panels
 * also set the time scale, so each opening needs its closing call to bring it back to 1.
 * Completion comes in through nextCarEnable, which shows the next car and then has
 * levelCompletePanel_On store the time, money and unlocks that later scenes read back.
 */
#include "game/GamePlayController.h"

#include <cmath>

#include "ads/AdInitializer.h"
#include "common/Money.h"
#include "frontend/Notice.h"
#include "frontend/NumberFormat.h"
#include "common/LevelReward.h"
#include "common/PrefsKeys.h"
#include "common/QTZApplication.h"
#include "game/LevelAttempt.h"
#include "game/LevelTables.h"
#include "game/WidgetOf.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace haul {

namespace {

// At 0.01, one real second advances the clock and the scaled waits by a hundredth of a second.
constexpr float kObjectiveTimeScale = 0.01f;  // objective and watch-video panels
constexpr float kPauseTimeScale = 0.001f;
constexpr float kPausePanelDelay = 0.003f;  // scaled seconds: about 3 real seconds when paused
// Scaled seconds, so the lock lasts 2 real seconds at time scale 1 and longer while a panel slows
// time.
constexpr double kHornLockSeconds = 2;

// Sets the emission colour on the renderer's material. An object without a MeshRenderer raises an
// error that names its path, which is easier to trace than a null dereference.
void setEmission(GameObject& lights, Color color) {
    auto* renderer = lights.GetComponent<MeshRenderer>();
    if (!renderer) throw NullReferenceError("the object '" + lights.path() + "' tagged \"Lights\" has no MeshRenderer");
    renderer->material().SetColor("_EmissionColor", color);
}

}  // namespace

// Takes a pointer to the SoundController operation, so the check for an absent controller sits in
// one place and callers need none of their own.
void GamePlayController::sound(void (SoundController::*play)()) {
    if (SoundController* s = soundController.get()) (s->*play)();
}

// Two different failures are kept apart here: an index outside the list is logged and gives null,
// which callers test for, while an index inside the list whose entry is empty fails at the
// dereference. With 5 entries, indices 0 to 4 pass and 5 is logged.
GameObject* GamePlayController::levelEntry(const std::vector<Ref<GameObject>>& list, const char* listName,
                                           int index) const {
    if (index < 0 || std::size_t(index) >= list.size()) {
        Debug::Log("level index " + std::to_string(index) + " is outside " + listName + " (" +
                   std::to_string(list.size()) + " entries): nothing shown");
        return nullptr;
    }
    return &*list[std::size_t(index)];  // a missing entry fails like a null reference
}

// ---------------------------------------------------------------- start and clock

void GamePlayController::Start() {
    soundController = FindObjectOfType<SoundController>();
    sound(&SoundController::StopMusicPlay);

    // The level starts at normal speed whatever scale was in force before; the clock and the
    // scaled waits depend on it.
    Time::setTimeScale(1);
    timer = true;

    keys::set(keys::controllerButtons, 0);

    // These values are read once and kept for the life of the scene. Case 4 of gamePlayController
    // writes the next level to the same keys, so the change takes effect when the next scene runs
    // its own Start.
    selectedLevel = keys::get(keys::SelectedLevel);
    easyModeSelectedLevel = keys::get(keys::EasyModeLevel);
    easyMode = keys::get(keys::EasyMode);
    challangeMode = keys::get(keys::ChallangeMode);
    prevEarnings = keys::get(keys::totaleEarningsAre);
    selectedCar = keys::get(keys::CarSelect);

    // The mode flags are tested separately, each with its own level index into the same list. With
    // neither flag at 1, no level object is activated.
    if (easyMode == 1)
        if (GameObject* level = levelEntry(levelsList, "levelsList", easyModeSelectedLevel)) level->SetActive(true);
    if (challangeMode == 1)
        if (GameObject* level = levelEntry(levelsList, "levelsList", selectedLevel)) level->SetActive(true);

    soundsControllerFunction();

    props = 0;
    AdInitializer::ShowBannerView();
    // Comes last, when the mode, level and earnings members that describe the attempt are filled
    // in.
    LevelAttempt::begin(*this);
}

// Minutes are floored and seconds are the remainder, so timerVar = 125 gives 2 and 5, shown as
// "02" and "05". The completion test also turns the clock off again if gameStartButton set timer
// after the level was completed.
void GamePlayController::Update() {
    if (timer) {
        timerVar += Time::deltaTime();
        minutesShown_.show(minutesText->text, std::floor(timerVar / 60.0f));
        secondsShown_.show(secondsText->text, std::fmod(timerVar, 60.0f));
    }
    if (levelComplete) timer = false;
}

// Skips the formatting while the value would still give the digits already on screen. The text
// itself is compared too, so a field changed from elsewhere is written again. The initial range,
// lo = 1 and hi = 0, holds no value, which forces the first write.
void GamePlayController::ShownDigits::show(std::string& text, float value) {
    const double v = value;
    if (v >= lo && v < hi && text.size() == 2 && text[0] == digits[0] && text[1] == digits[1]) return;
    numfmt::SetFormat00(text, value);
    // SetFormat00 shows round(v) as two digits for 0 <= round(v) < 100; round halves away from
    // zero, so round(v) == r for v in [r - 0.5, r + 0.5), and for r == 0 (-0.5, 0.5).
    const double r = std::round(v);
    // A value of 7.3 rounds to 7, so "07" is kept for the range 6.5 up to but not including 7.5.
    if (r >= 0 && r < 100 && text.size() == 2) {
        // For zero the lower bound is the next double above -0.5, because -0.5 itself rounds to -1
        // while the test in show includes its lower bound.
        lo = r == 0 ? std::nextafter(-0.5, 0.0) : r - 0.5, hi = r + 0.5;
        digits[0] = text[0], digits[1] = text[1];
    } else {
        // An empty range again: a result that is not two digits is never cached, so the next call
        // formats afresh.
        lo = 1, hi = 0;
    }
}

// Picks the music from the level index of the mode being played. The old track is stopped before
// the new one starts, and a level with no music of its own returns before that stop, leaving the
// sound as it was.
void GamePlayController::soundsControllerFunction() {
    Debug::Log("easy mode level = " + std::to_string(easyModeSelectedLevel));
    auto choose = [this](int index, bool easy) {
        levels::LevelMusic music = levels::musicFor(index);
        if (music == levels::LevelMusic::None) return;
        if (easy && music == levels::LevelMusic::InGamePlaySound1) Debug::Log("Sound On level 2");
        sound(&SoundController::StopMusicPlay);
        switch (music) {
            case levels::LevelMusic::InGamePlay: sound(&SoundController::InGamePlay); break;
            case levels::LevelMusic::InGamePlaySound1: sound(&SoundController::InGamePlaySound1); break;
            case levels::LevelMusic::InGamePlaySound2: sound(&SoundController::InGamePlaySound2); break;
            case levels::LevelMusic::InGamePlaySound3: sound(&SoundController::InGamePlaySound3); break;
            case levels::LevelMusic::None: break;
        }
    };
    // The easy-mode choice comes second, so with both flags set its music is the one started last.
    if (challangeMode == 1) choose(selectedLevel, false);
    if (easyMode == 1) choose(easyModeSelectedLevel, true);
}

// ---------------------------------------------------------------- controls

void GamePlayController::gamePlayController(int choice) {
    // Choices 2 to 4 leave the scene, 0, 1, 6, 8 and 9 work the panels, 7 is the horn and 5 just
    // clicks.
    switch (choice) {
        case 0:
            sound(&SoundController::ButtonClickPlay);
            pausePanel_On();
            break;
        case 1:
            sound(&SoundController::ButtonClickPlay);
            pausePanel_Off();
            break;
        case 2:
            sound(&SoundController::ButtonClickPlay);
            // A restart can be chosen from a panel that slowed time, so the scale goes back to 1
            // before the scene is loaded again.
            Time::setTimeScale(1);
            QTZApplication::LoadLevel(SceneManager::GetActiveSceneName());
            break;
        case 3:
            sound(&SoundController::ButtonClickPlay);
            Time::setTimeScale(1);
            QTZApplication::LoadLevel("QTZStartLoading");
            break;
        case 4:
            sound(&SoundController::ButtonClickPlay);
            keys::set(keys::controllerButtons, 0);
            if (challangeMode == 1) {
                // The next level is passed on through the saved key, not through the member: with
                // selectedLevel = 4 the key becomes 5, and Start of the loaded scene reads 5. The
                // easy mode below does the same with its own key and scene.
                keys::set(keys::SelectedLevel, money::SaturatingAdd(selectedLevel, 1));
                QTZApplication::LoadLevel("GamePlay");
            }
            if (easyMode == 1) {
                keys::set(keys::EasyModeLevel, money::SaturatingAdd(easyModeSelectedLevel, 1));
                QTZApplication::LoadLevel("EasyModePlay");
            }
            break;
        case 5: sound(&SoundController::ButtonClickPlay); break;
        case 6: objectivePanel_On(); break;
        case 7:
            sound(&SoundController::CarHornSound);
            // Started by its registered name, so this string and the one in registerType must
            // change together.
            StartCoroutine("carHornSoundWait");
            break;
        case 8:
            // Declining the video: closing the offer sets the time scale back to 1, and the failed
            // panel then opens without changing it.
            watchVideoPanel_Off();
            levelFailedPanel_On();
            break;
        case 9:
            keys::set(keys::DamagesIncrease, 1);
            watchVideoPanel_Off();
            break;
        default: break;
    }
}

// The loading screen covers the game while the pause ad is requested, and the pause panel follows
// later. The delay is counted in scaled time: 0.003 at a scale of 0.001 is about 3 real seconds,
// so changing one constant without the other changes the wait.
void GamePlayController::pausePanel_On() {
    loadingScreen->SetActive(true);
    Time::setTimeScale(kPauseTimeScale);
    AdInitializer::ShowGamePausedAdd();
    Invoke("DelayInPausePanel", kPausePanelDelay);
}

// Second half of pausePanel_On, called through Invoke by its registered name; it swaps the loading
// screen for the pause panel and leaves time slowed.
void GamePlayController::DelayInPausePanel() {
    loadingScreen->SetActive(false);
    pausePanel->SetActive(true);
}

void GamePlayController::pausePanel_Off() {
    Time::setTimeScale(1);
    pausePanel->SetActive(false);
}

void GamePlayController::objectivePanel_On() {
    objectivePanel->SetActive(true);
    Time::setTimeScale(kObjectiveTimeScale);
}

void GamePlayController::objectivePanel_Off() {
    objectivePanel->SetActive(false);
    Time::setTimeScale(1);
}

// Slows the level without stopping it while the offer is open. Both answers, cases 8 and 9, and
// RewardedCash go through watchVideoPanel_Off, which restores the scale.
void GamePlayController::watchVideoPanel_On() {
    watchVideoPanel->SetActive(true);
    Time::setTimeScale(kObjectiveTimeScale);
}

void GamePlayController::watchVideoPanel_Off() {
    watchVideoPanel->SetActive(false);
    Time::setTimeScale(1);
}

// Leaves the time scale alone, unlike the pause, objective and watch-video panels.
void GamePlayController::levelFailedPanel_On() { levelFailedPanel->SetActive(true); }
void GamePlayController::levelFailedPanel_Off() { levelFailedPanel->SetActive(false); }
void GamePlayController::levelCompletePanel_Off() { levelCompletePanel->SetActive(false); }

void GamePlayController::gameStartButton() {
    timer = true;
    engineStartButton->SetActive(false);
    sound(&SoundController::StopMusicPlay);
}

// Makes the horn button unresponsive for the length of the lock. The button is looked up again
// after the wait, so no widget pointer is held across the suspension, during which the scene goes
// on running.
Routine GamePlayController::carHornSoundWait() {
    game::widgetOf<Button>(hornButton, "GamePlayController", "hornButton", "Button").interactable = false;
    sound(&SoundController::CarHornSound);
    co_await WaitForSeconds{kHornLockSeconds};
    game::widgetOf<Button>(hornButton, "GamePlayController", "hornButton", "Button").interactable = true;
}

// The tagged object is searched for on each press and release, so the lights found are those
// present at that moment. The scene needs an object tagged "Lights" with a MeshRenderer, or the
// call fails.
void GamePlayController::OnPointerDown() {
    breakLights = GameObject::FindWithTag("Lights");
    setEmission(*breakLights, {1, 1, 1, 1});
}

void GamePlayController::OnPointerUp() {
    breakLights = GameObject::FindWithTag("Lights");
    setEmission(*breakLights, {0, 0, 0, 1});
}

void GamePlayController::levelObjectives() {
    Debug::Log("easymode level " + std::to_string(easyModeSelectedLevel));
    // A level without an objective text opens no panel, and so leaves the time scale untouched.
    if (auto text = levels::objectiveText(selectedLevel)) {
        objectivePanel_On();
        objectiveText->text = std::string(*text);
    }
}

// ---------------------------------------------------------------- results

void GamePlayController::nextCarEnable() {
    // The showcase object has the same index as the level in its mode. An index outside nextCar
    // skips just that object; the change of view and the booking below still run.
    if (challangeMode == 1)
        if (GameObject* car = levelEntry(nextCar, "nextCar", selectedLevel)) car->SetActive(true);
    if (easyMode == 1)
        if (GameObject* car = levelEntry(nextCar, "nextCar", easyModeSelectedLevel)) car->SetActive(true);
    nextCarPanel->SetActive(true);
    drvCamera->SetActive(false);
    playerControls->SetActive(false);
    levelCompleteLoading->SetActive(false);
    // Booking comes after the driving view, controls and countdown have been put away.
    levelCompletePanel_On();
}

// Books the result and does not itself activate the levelCompletePanel object. The time is stored
// from timerVar first, then the clock is stopped for good through levelComplete.
void GamePlayController::levelCompletePanel_On() {
    timerStorAfterLevelComplete();
    levelComplete = true;
    timer = false;
    sound(&SoundController::GameComplete);
    AdInitializer::ShowGameCompleteScreenAdd();

    Debug::Log("Previous Earnings " + std::to_string(prevEarnings));
    // Stays 0 when the level has no entry in levelRewards, so the total written below equals the
    // earnings read at Start.
    int reward = 0;
    if (selectedLevel >= 0 && std::size_t(selectedLevel) < levelRewards.size())
        reward = levelRewards[std::size_t(selectedLevel)];
    else
        Debug::Log("level index " + std::to_string(selectedLevel) + " is outside levelRewards (" +
                   std::to_string(levelRewards.size()) + " entries): no reward");
    // Built from the earnings read at Start, not from the stored key: 500 earned before and a
    // reward of 200 store 700, and a second call in the same scene would store 700 again, not 900.
    totalMoney = money::SaturatingAdd(prevEarnings, reward);
    Debug::Log("Total Earnings " + std::to_string(totalMoney));
    keys::set(keys::totaleEarningsAre, totalMoney);

    if (challangeMode == 1) bookUnlock(keys::unLockLevels, selectedLevel, levelCounter);
    if (easyMode == 1) bookUnlock(keys::unLockEasyModeLevels, easyModeSelectedLevel, easyModeLevelCounter);
    // Set to 1 for a finished level; Start and the next-level choice put it back to 0.
    keys::set(keys::controllerButtons, 1);
}

// One rule serves both modes; the caller supplies the mode's key, level index and counter member.
// The counter is loaded before the early return, so the member matches the stored key on every
// path.
void GamePlayController::bookUnlock(keys::IntKey key, int played, int& counter) {
    counter = keys::get(key);
    // A level the player added is open from the start and opens none of the shipped ones.
    if (const levels::LevelEntry* level = levels::LevelCatalog::at(played); level && level->added) return;
    // An empty result means there is nothing new to open, and the stored counter is left as it is.
    if (std::optional<int> next = levels::unlockAfter(played, counter)) {
        counter = *next;
        keys::set(key, counter);
    } else {
        Debug::Log("select level value is less from level counter");
    }
}

void GamePlayController::timerStorAfterLevelComplete() {
    // Levels outside the range have no best-time key, so nothing is stored for them.
    if (easyModeSelectedLevel < 0 || easyModeSelectedLevel >= keys::CompTimeCount) return;
    const int number = easyModeSelectedLevel + 1;  // the keys are numbered from 1
    const float best = keys::getCompTime(number);
    // A stored 0 means no time yet, so the first completion is saved whatever it is. After that a
    // shorter time alone replaces it: with 95 stored, 90 is saved, while 95 or 100 changes
    // nothing.
    if (best == 0.0f) {
        keys::setCompTime(number, timerVar);
    } else if (timerVar < best) {
        if (easyModeSelectedLevel == 0) Debug::Log("NEW TIME STORE");
        keys::setCompTime(number, timerVar);
    }
}

namespace {
// The variable exists for its initializer, which hands RewardedCash to LevelReward during static
// initialization, before a scene or controller is needed.
const bool g_rewardGrant [[maybe_unused]] = LevelReward::setGrant(&GamePlayController::RewardedCash);
}  // namespace

// Static because the reward may arrive on a screen without a GamePlayController. The key is
// written first, so the reward is recorded even when neither a controller nor a notice is found.
void GamePlayController::RewardedCash() {
    keys::set(keys::DamagesIncrease, 1);
    if (auto* controller = FindObjectOfType<GamePlayController>()) controller->watchVideoPanel_Off();
    // Says so where the player looks, on the screen of the reward (gameplay or menu).
    if (auto* notice = FindObjectOfType<Notice>()) notice->rewardedVideoFinished();
}

GamePlayController::Outcome GamePlayController::outcome() const {
    Outcome o;
    o.complete = levelComplete;
    o.seconds = timerVar;
    // Before completion totalMoney is not yet worked out, and the difference would come out as
    // minus the previous earnings. Afterwards it is the amount really added to the total.
    o.reward = levelComplete ? totalMoney - prevEarnings : 0;
    o.money = levelComplete ? totalMoney : prevEarnings;
    o.easyMode = easyMode == 1;
    o.easyModeLevel = easyModeSelectedLevel;
    return o;
}

// Despite its name, the parameter is a scene name, handed on to loadAsynch as its argument.
void GamePlayController::loadLevel(std::string index) {
    sound(&SoundController::ButtonClickPlay);
    StartCoroutine("loadAsynch", index);
    Debug::Log("Selected Level " + std::to_string(keys::get(keys::SelectedLevel)));
}

// Takes the string by value so that the coroutine owns its copy; a reference could outlive the
// caller's string once the routine suspends.
Routine GamePlayController::loadAsynch(std::string index) {
    loadingScreen->SetActive(true);
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(index);
    // Polls once per frame until the load is done. It waits for frames, not seconds, so a slowed
    // time scale does not stretch the steps.
    while (!load->isDone()) {
        const float shown = numfmt::LoadFraction(load->progress());
        slider->setValue(shown);
        // Rounded down, so a fraction of 0.999 still reads "99%" and "100%" waits for a full 1.
        loadingText->text = std::to_string(numfmt::FloorToInt(shown * 100.0f)) + "%";
        co_await NextFrame{};
    }
}

// ---------------------------------------------------------------- registration

void GamePlayController::registerType(TypeBuilder<GamePlayController>& t) {
    // The op names are what Invoke and StartCoroutine are given as strings: "DelayInPausePanel",
    // "carHornSoundWait" and "loadAsynch" must stay spelled as they are there. The digit caches
    // are left out, being rebuilt from the text on first use.
    t.field("drvCamera", &GamePlayController::drvCamera)
        .field("drvpvtCamera", &GamePlayController::drvpvtCamera)
        .field("bloodParticles", &GamePlayController::bloodParticles)
        .field("engineStartButton", &GamePlayController::engineStartButton)
        .field("playerControls", &GamePlayController::playerControls)
        .field("hornButton", &GamePlayController::hornButton)
        .field("petrolFillProgress", &GamePlayController::petrolFillProgress)
        .field("pausePanel", &GamePlayController::pausePanel)
        .field("levelFailedPanel", &GamePlayController::levelFailedPanel)
        .field("levelCompletePanel", &GamePlayController::levelCompletePanel)
        .field("objectivePanel", &GamePlayController::objectivePanel)
        .field("watchVideoPanel", &GamePlayController::watchVideoPanel)
        .field("nextCarPanel", &GamePlayController::nextCarPanel)
        .field("damagesText", &GamePlayController::damagesText)
        .field("levelCompleteLoading", &GamePlayController::levelCompleteLoading)
        .field("buttonControls", &GamePlayController::buttonControls)
        .field("steeringControls", &GamePlayController::steeringControls)
        .field("tiltControls", &GamePlayController::tiltControls)
        .field("earnMoneyText", &GamePlayController::earnMoneyText)
        .field("totalEarningText", &GamePlayController::totalEarningText)
        .field("objectiveText", &GamePlayController::objectiveText)
        .field("rewardText", &GamePlayController::rewardText)
        .field("minutesText", &GamePlayController::minutesText)
        .field("secondsText", &GamePlayController::secondsText)
        .field("remainingDamagesText", &GamePlayController::remainingDamagesText)
        .field("coinsScoreText", &GamePlayController::coinsScoreText)
        .field("remainingHeart", &GamePlayController::remainingHeart)
        .field("playerCarsList", &GamePlayController::playerCarsList)
        .field("levelsList", &GamePlayController::levelsList)
        .field("levelPositions", &GamePlayController::levelPositions)
        .field("nextCar", &GamePlayController::nextCar)
        .field("levelsTimerList", &GamePlayController::levelsTimerList)
        .field("levelRewards", &GamePlayController::levelRewards)
        .field("carTextures", &GamePlayController::carTextures)
        .field("loadingScreen", &GamePlayController::loadingScreen)
        .field("slider", &GamePlayController::slider)
        .field("loadingText", &GamePlayController::loadingText)
        .field("timer", &GamePlayController::timer)
        .field("levelComplete", &GamePlayController::levelComplete)
        .field("timerVar", &GamePlayController::timerVar)
        .field("selectedLevelNumber", &GamePlayController::selectedLevelNumber)
        .field("prevEarnings", &GamePlayController::prevEarnings)
        .field("props", &GamePlayController::props)
        .field("money", &GamePlayController::money)
        .field("totalMoney", &GamePlayController::totalMoney)
        .field("totalAmount", &GamePlayController::totalAmount)
        .field("selectedLevel", &GamePlayController::selectedLevel)
        .field("selectedCar", &GamePlayController::selectedCar)
        .field("easyModeSelectedLevel", &GamePlayController::easyModeSelectedLevel)
        .field("levelCounter", &GamePlayController::levelCounter)
        .field("easyModeLevelCounter", &GamePlayController::easyModeLevelCounter)
        .field("levelCompleteReward", &GamePlayController::levelCompleteReward)
        .field("yaxisValue", &GamePlayController::yaxisValue)
        .field("easyMode", &GamePlayController::easyMode)
        .field("challangeMode", &GamePlayController::challangeMode)
        .field("breakLights", &GamePlayController::breakLights)
        .field("soundController", &GamePlayController::soundController)
        .field("carSellection", &GamePlayController::carSellection)
        .field("levelSelection", &GamePlayController::levelSelection)
        .op("soundsControllerFunction", &GamePlayController::soundsControllerFunction)
        .op("gamePlayController", &GamePlayController::gamePlayController)
        .op("pausePanel_On", &GamePlayController::pausePanel_On)
        .op("pausePanel_Off", &GamePlayController::pausePanel_Off)
        .op("DelayInPausePanel", &GamePlayController::DelayInPausePanel)
        .op("objectivePanel_On", &GamePlayController::objectivePanel_On)
        .op("objectivePanel_Off", &GamePlayController::objectivePanel_Off)
        .op("watchVideoPanel_On", &GamePlayController::watchVideoPanel_On)
        .op("watchVideoPanel_Off", &GamePlayController::watchVideoPanel_Off)
        .op("levelFailedPanel_On", &GamePlayController::levelFailedPanel_On)
        .op("levelFailedPanel_Off", &GamePlayController::levelFailedPanel_Off)
        .op("levelCompletePanel_Off", &GamePlayController::levelCompletePanel_Off)
        .op("gameStartButton", &GamePlayController::gameStartButton)
        .op("carHornSoundWait", &GamePlayController::carHornSoundWait)
        .op("OnPointerDown", &GamePlayController::OnPointerDown)
        .op("OnPointerUp", &GamePlayController::OnPointerUp)
        .op("levelObjectives", &GamePlayController::levelObjectives)
        .op("nextCarEnable", &GamePlayController::nextCarEnable)
        .op("levelCompletePanel_On", &GamePlayController::levelCompletePanel_On)
        .op("timerStorAfterLevelComplete", &GamePlayController::timerStorAfterLevelComplete)
        .op("RewardedCash", &GamePlayController::RewardedCash)
        .op("loadLevel", &GamePlayController::loadLevel)
        .op("loadAsynch", &GamePlayController::loadAsynch);
}
HAUL_REGISTER_COMPONENT(GamePlayController)

}  // namespace haul
