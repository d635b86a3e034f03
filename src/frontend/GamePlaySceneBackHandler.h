#pragma once
// In a gameplay scene: the banner decision 0.1 s after the scene starts. It has no back-key
// behaviour.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class GamePlaySceneBackHandler : public Component {
public:
    std::string BackSceneName = "LevelSelection";  // not used
    bool ShowBannerInThisScene = false;

    /// Started: asks for "ShowingBannerStatus" in 0.1 s of scaled time.
    void Start() override;
    /// Shows the banner when ShowBannerInThisScene is set, else hides it.
    void ShowingBannerStatus();

    static void registerType(TypeBuilder<GamePlaySceneBackHandler>& t);
};

}  // namespace haul
