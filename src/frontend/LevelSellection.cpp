/*
 * Prepares the challenge-mode level screen at start and then answers its buttons. Start copies the
 * stored unlock index into levelNo, from which the buttons are opened. A level choice is left to
 * the shared chooseLevel, while loadLevel runs the shared overlay routine on this screen's own
 * widgets.
 */
#include "frontend/LevelSellection.h"

#include "ads/AdInitializer.h"
#include "common/PrefsKeys.h"
#include "frontend/SelectionScreens.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace haul {

void LevelSellection::Start() {
    soundController = FindObjectOfType<SoundController>();
    if (auto* sc = soundController.get()) sc->MenuMusicPlay();
    // Read before openLevelButtons, which needs it; enableLevelsButtons uses the same copy later.
    levelNo = keys::get(keys::unLockLevels);
    openLevelButtons(levelsButton, levelNo);
    AdInitializer::ShowBannerView();
}

void LevelSellection::click() {
    if (auto* sc = soundController.get()) sc->ButtonClickPlay();
}

void LevelSellection::levelController(int selectedLevel) {
    // The key and the scene name are what make the shared choice a challenge-mode one.
    if (chooseLevel(selectedLevel, keys::SelectedLevel, "GamePlay", [this] { click(); })) levelSelect = true;
}

void LevelSellection::loadLevel(std::string name) {
    click();
    StartCoroutine(loadAsynch(std::move(name)));
    // This method does not write SelectedLevel, so the log shows the level stored earlier,
    // whatever scene name was passed.
    Debug::Log("Selected Level " + std::to_string(keys::get(keys::SelectedLevel)));
}

Routine LevelSellection::loadAsynch(std::string name) {
    return loadBehindOverlay(loadingScreen, slider, loadingText, std::move(name));
}

void LevelSellection::enableLevelsButtons() { openOneLevelButton(levelsButton, levelNo); }

void LevelSellection::registerType(TypeBuilder<LevelSellection>& t) {
    t.field("loadingScreen", &LevelSellection::loadingScreen)
        .field("slider", &LevelSellection::slider)
        .field("loadingText", &LevelSellection::loadingText)
        .field("levelsButton", &LevelSellection::levelsButton)
        .field("soundController", &LevelSellection::soundController)
        .field("levelNo", &LevelSellection::levelNo)
        .field("levelSelect", &LevelSellection::levelSelect)
        .op("levelController", &LevelSellection::levelController)
        .op("loadLevel", &LevelSellection::loadLevel)
        .op("loadAsynch", &LevelSellection::loadAsynch)
        .op("enableLevelsButtons", &LevelSellection::enableLevelsButtons);
}
HAUL_REGISTER_COMPONENT(LevelSellection)

}  // namespace haul
