#pragma once
// The main menu: play, rate, settings, quit and more apps through one choice operation.
#include "audio/SoundController.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class MainMenu : public Component {
public:
    Ref<GameObject> exitPanel;             // the quit confirmation panel
    Ref<GameObject> settingsPanel;         // the settings popup
    Ref<SoundController> soundController;  // found at start; may be absent

    /// Started: finds the sound controller; restarts the menu music on it.
    void Start() override;
    /// 0 play, 1 rate, 2/6 settings on/off, 3/5 exit panel on/off, 4 quit, 7 more apps,
    /// 8 click only; each with the click sound. Other values do nothing.
    void mainMenuController(int choice);

    static void registerType(TypeBuilder<MainMenu>& t);

private:
    void click();
};

}  // namespace haul
