#pragma once
// A test of the video-ad SDK's banner on its own: initializes the SDK a second time, with a
// game id of its own and in test mode, and shows or hides the placement's banner on demand.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"

namespace haul {

class VantorBannerAds_Test : public Component {
public:
    std::string gameId = "3084739";
    std::string placementId = "Banner";
    bool testMode = true;

    /// Start: initializes the video-ad SDK with gameId and testMode.
    void Start() override;
    void ShowVantorBannerButtonOnClick();
    /// Hides the video-ad banner without destroying it.
    void HideVantorBannerButtonOnClick();
    /// Polls the placement every 0.5 s of scaled time; when ready, shows its banner top-left
    /// (with no notifications).
    Routine ShowBannerWhenReady();

    static void registerType(TypeBuilder<VantorBannerAds_Test>& t);
};

}  // namespace haul
