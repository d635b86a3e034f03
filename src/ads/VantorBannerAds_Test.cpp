/*
 * Drives one banner placement from two button operations: showing starts a coroutine that waits
 * until the placement is ready, while hiding acts at once. Each SDK call fetches the SDK anew
 * through videoAds, which throws when none is installed.
 */
#include "ads/VantorBannerAds_Test.h"

#include <stdexcept>

#include "platform/AdSdk.h"
#include "platform/Registry.h"

namespace haul {

namespace {
ads::VideoAdSdk& videoAds() {
    if (auto* sdk = ads::videoAdSdk()) return *sdk;
    throw std::runtime_error("no video-ad SDK is installed");
}
}  // namespace

void VantorBannerAds_Test::Start() { videoAds().Initialize(gameId, testMode); }

// The coroutine is started by name, so this string must match the operation registered in
// registerType.
void VantorBannerAds_Test::ShowVantorBannerButtonOnClick() { StartCoroutine("ShowBannerWhenReady"); }

void VantorBannerAds_Test::HideVantorBannerButtonOnClick() { videoAds().HideBanner(false); }

Routine VantorBannerAds_Test::ShowBannerWhenReady() {
    while (!videoAds().IsReady(placementId)) co_await WaitForSeconds{0.5};
    // The position is set before the banner is shown, so it appears in its corner from the start.
    videoAds().SetBannerPosition(ads::BannerPosition::TopLeft);
    videoAds().ShowBanner(placementId);
}

void VantorBannerAds_Test::registerType(TypeBuilder<VantorBannerAds_Test>& t) {
    t.field("gameId", &VantorBannerAds_Test::gameId)
        .field("placementId", &VantorBannerAds_Test::placementId)
        .field("testMode", &VantorBannerAds_Test::testMode)
        .op("ShowVantorBannerButtonOnClick", &VantorBannerAds_Test::ShowVantorBannerButtonOnClick)
        .op("HideVantorBannerButtonOnClick", &VantorBannerAds_Test::HideVantorBannerButtonOnClick)
        .op("ShowBannerWhenReady", &VantorBannerAds_Test::ShowBannerWhenReady);
}
HAUL_REGISTER_COMPONENT(VantorBannerAds_Test)

}  // namespace haul
