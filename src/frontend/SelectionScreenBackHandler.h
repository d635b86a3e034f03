#pragma once
// On a selection screen: the banner decision 0.1 s after the screen starts, and the back key,
// which opens BackSceneName directly (not through the loading scene).
#include <string>

#include "frontend/BannerDecision.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class SelectionScreenBackHandler : public BannerDecision {
public:
    std::string BackSceneName = "MainMenu";  // scene opened by the back key

    /// Started: asks for "ShowingBannerStatus" in 0.1 s of scaled time.
    void Start() override;
    /// Each frame: when the back key went down, opens BackSceneName directly.
    void Update() override;

    static void registerType(TypeBuilder<SelectionScreenBackHandler>& t);
};

}  // namespace haul
