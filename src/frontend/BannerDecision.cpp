/*
 * Shows or hides the ad banner by the scene's flag, which is read when the delayed call runs.
 */
#include "frontend/BannerDecision.h"

#include "ads/AdInitializer.h"

namespace haul {

void BannerDecision::ShowingBannerStatus() {
    if (ShowBannerInThisScene) AdInitializer::ShowBannerView();
    else AdInitializer::HideBannerView();
}

void BannerDecision::askForBannerStatus() { Invoke("ShowingBannerStatus", 0.1f); }

}  // namespace haul
