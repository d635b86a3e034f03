/*
 * Fills the easy-mode level screen at start and then answers its buttons. Start copies the stored
 * unlock index into levelNo, which decides the buttons to open, and bestTimesDetail turns stored
 * times in seconds into label text. A level choice goes through the shared chooseLevel with this
 * mode's key and scene, while loadLevel runs a coroutine over this screen's own overlay widgets.
 */
#include "frontend/EasyModeLevelSelection.h"

#include <cmath>

#include "ads/AdInitializer.h"
#include "frontend/NumberFormat.h"
#include "common/PrefsKeys.h"
#include "frontend/SelectionScreens.h"
#include "platform/Registry.h"

namespace haul {

void EasyModeLevelSelection::Start() {
    soundController = FindObjectOfType<SoundController>();
    if (auto* sc = soundController.get()) sc->MenuMusicPlay();
    // The index has to be read before the buttons are opened; enableLevelsButtons later works from
    // this same copy and does not go back to the store.
    levelNo = keys::get(keys::unLockEasyModeLevels);
    openLevelButtons(levelsButton, levelNo);
    bestTimesDetail();
    AdInitializer::ShowBannerView();
}

void EasyModeLevelSelection::bestTimesDetail() {
    // A scene may have set the arrays shorter; they always hold one entry per shown level.
    for (auto* v : {&minutes, &seconds})
        if (v->size() < std::size_t(kShownBestTimes)) v->resize(kShownBestTimes);
    if (time.size() < std::size_t(kShownBestTimes)) time.resize(kShownBestTimes);
    for (std::size_t i = 0; i < std::size_t(kShownBestTimes); ++i) {
        // Stored times are numbered from 1 and the arrays from 0, so entry 0 reads level 1 and
        // entry 14 reads level 15.
        float t = keys::getCompTime(int(i) + 1);
        time[i] = t;
        // The minutes are cut before the seconds are rounded: 59.6 s shows 00 and 60.
        minutes[i] = numfmt::Format00(std::floor(t / 60));
        // The remainder keeps its fraction and the formatting rounds it: 125.4 s leaves 5.4, shown
        // as 02 and 05.
        seconds[i] = numfmt::Format00(std::fmod(t, 60.0f));
        // A scene with fewer labels shows the times it has room for.
        if (i < minutesText.size()) minutesText[i]->text = minutes[i];
        // The two label lists are checked separately, so one may be shorter than the other.
        if (i < secondsText.size()) secondsText[i]->text = seconds[i];
    }
}

void EasyModeLevelSelection::click() {
    if (auto* sc = soundController.get()) sc->ButtonClickPlay();
}

void EasyModeLevelSelection::levelController(int selectedLevel) {
    // The click is passed as a callback for chooseLevel to use. The flag is set only when
    // chooseLevel returns true, and nothing here clears it again.
    if (chooseLevel(selectedLevel, keys::EasyModeLevel, "EasyModePlay", [this] { click(); })) levelSelect = true;
}

void EasyModeLevelSelection::loadLevel(std::string name) {
    click();
    StartCoroutine(loadAsynch(std::move(name)));
}

// Builds the routine and hands it back; loadLevel is what passes it to StartCoroutine.
Routine EasyModeLevelSelection::loadAsynch(std::string name) {
    return loadBehindOverlay(loadingScreen, slider, loadingText, std::move(name));
}

void EasyModeLevelSelection::enableLevelsButtons() { openOneLevelButton(levelsButton, levelNo); }

void EasyModeLevelSelection::registerType(TypeBuilder<EasyModeLevelSelection>& t) {
    t.field("loadingScreen", &EasyModeLevelSelection::loadingScreen)
        .field("slider", &EasyModeLevelSelection::slider)
        .field("loadingText", &EasyModeLevelSelection::loadingText)
        .field("minutesText", &EasyModeLevelSelection::minutesText)
        .field("secondsText", &EasyModeLevelSelection::secondsText)
        .field("levelsButton", &EasyModeLevelSelection::levelsButton)
        .field("soundController", &EasyModeLevelSelection::soundController)
        .field("levelNo", &EasyModeLevelSelection::levelNo)
        .field("levelSelect", &EasyModeLevelSelection::levelSelect)
        .field("time", &EasyModeLevelSelection::time)
        .field("minutes", &EasyModeLevelSelection::minutes)
        .field("seconds", &EasyModeLevelSelection::seconds)
        .op("bestTimesDetail", &EasyModeLevelSelection::bestTimesDetail)
        .op("levelController", &EasyModeLevelSelection::levelController)
        .op("loadLevel", &EasyModeLevelSelection::loadLevel)
        .op("loadAsynch", &EasyModeLevelSelection::loadAsynch)
        .op("enableLevelsButtons", &EasyModeLevelSelection::enableLevelsButtons);
}
HAUL_REGISTER_COMPONENT(EasyModeLevelSelection)

}  // namespace haul
