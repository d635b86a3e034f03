#pragma once
// In a gameplay scene: the banner decision 0.1 s after the scene starts. It has no back-key
// behaviour.
#include <string>

#include "frontend/BannerDecision.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class GamePlaySceneBackHandler : public BannerDecision {
public:
    std::string BackSceneName = "LevelSelection";  // not used

    /// Started: asks for "ShowingBannerStatus" in 0.1 s of scaled time.
    void Start() override;

    static void registerType(TypeBuilder<GamePlaySceneBackHandler>& t);
};

}  // namespace haul
