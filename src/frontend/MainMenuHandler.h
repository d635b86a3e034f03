#pragma once
// Opens the ad test screen from a control of the main menu.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class MainMenuHandler : public Component {
public:
    /// Opens "AdsTestScene" through the loading scene.
    void LoadAdsTestSceneWithLoadingScreen();
    static void registerType(TypeBuilder<MainMenuHandler>& t);
};

}  // namespace haul
