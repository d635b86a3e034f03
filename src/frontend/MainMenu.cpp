/*
 * Restarts the menu music at start and then maps each button's number to one action. Panels are
 * switched on and off in place, scene changes go through QTZApplication, and the rating and
 * more-apps choices are passed to AdInitializer. Without a sound controller the menu works
 * silently.
 */
#include "frontend/MainMenu.h"

#include "ads/AdInitializer.h"
#include "common/QTZApplication.h"
#include "platform/Application.h"
#include "platform/Registry.h"

namespace haul {

void MainMenu::Start() {
    soundController = FindObjectOfType<SoundController>();
    if (auto* sc = soundController.get()) {
        // Stopping first makes the menu music start afresh instead of adding to music that is
        // still playing.
        sc->StopMusicPlay();
        sc->MenuMusicPlay();
    }
}

void MainMenu::click() {
    if (auto* sc = soundController.get()) sc->ButtonClickPlay();
}

void MainMenu::mainMenuController(int choice) {
    // The click is repeated in each case and not placed ahead of the switch, so an unknown number
    // stays silent.
    switch (choice) {
        case 0:
            click();
            QTZApplication::LoadLevel("ModeSelection");
            break;
        case 1:
            click();
            AdInitializer::RateUsButtonPress();
            break;
        case 2:
            click();
            // Both panels are used without a check, so the scene has to supply them.
            settingsPanel->SetActive(true);
            break;
        case 3:
            click();
            exitPanel->SetActive(true);
            break;
        case 4:
            click();
            Application::Quit();
            break;
        case 5:
            click();
            exitPanel->SetActive(false);
            break;
        case 6:
            click();
            settingsPanel->SetActive(false);
            break;
        case 7:
            click();
            AdInitializer::MoreAppsButtonPress();
            break;
        case 8: click(); break;
        default: break;
    }
}

void MainMenu::registerType(TypeBuilder<MainMenu>& t) {
    t.field("exitPanel", &MainMenu::exitPanel)
        .field("settingsPanel", &MainMenu::settingsPanel)
        .field("soundController", &MainMenu::soundController)
        .op("mainMenuController", &MainMenu::mainMenuController);
}
HAUL_REGISTER_COMPONENT(MainMenu)

}  // namespace haul
