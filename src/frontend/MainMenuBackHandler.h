#pragma once
// On the main menu: the banner decision 0.1 s after the screen starts, taken only when the
// internet is reachable at start. The main menu does not answer the back key.
#include "frontend/BannerDecision.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class MainMenuBackHandler : public BannerDecision {
public:
    /// Started: online, asks for "ShowingBannerStatus" in 0.1 s of scaled time; offline, logs
    /// "Please Check Your Internet Connection !" and leaves the banner as it is.
    void Start() override;

    static void registerType(TypeBuilder<MainMenuBackHandler>& t);
};

}  // namespace haul
