/*
 * Forwards each interstitial or banner request to the callback held by the shared AdManagerWP8,
 * and ends after its log lines when none is registered, without keeping the request for later.
 */
#include "ads/AdMobWP8.h"

#include "ads/AdManagerWP8.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace haul {

// Starts empty and no method here assigns it; an interstitial request passes on whatever it holds
// at that moment.
std::string AdMobWP8::pubID;

void AdMobWP8::showAdMobInterstitial() {
    Debug::Log("Id = " + pubID);
    Debug::Log("Vantor - init Ad Mob initerstitial");
    // Fetched anew on each call, because resetShared() destroys the object and would leave a
    // stored reference dangling.
    AdManagerWP8& host = AdManagerWP8::sharedManager();
    if (!host.getShowInterstitialDelegate().empty()) host.getShowInterstitialDelegate()(pubID);
}

void AdMobWP8::hideBanner() {
    Debug::Log("Hide banner called ");
    AdManagerWP8& host = AdManagerWP8::sharedManager();
    if (!host.getBannerHideEventDelegate().empty()) {
        Debug::Log(" event delegate condition = true");
        host.getBannerHideEventDelegate()();
        Debug::Log("Invoke event delegate");
    }
}

void AdMobWP8::showBanner() {
    Debug::Log("Show banner called ");
    AdManagerWP8& host = AdManagerWP8::sharedManager();
    if (!host.getBannerShowEventDelegate().empty()) host.getBannerShowEventDelegate()();
}

void AdMobWP8::registerType(TypeBuilder<AdMobWP8>& t) {
    t.staticField("pubID", &pubID)
        .op("showAdMobInterstitial", &AdMobWP8::showAdMobInterstitial)
        .op("hideBanner", &AdMobWP8::hideBanner)
        .op("showBanner", &AdMobWP8::showBanner);
}
HAUL_REGISTER_COMPONENT(AdMobWP8)

}  // namespace haul
