#pragma once
// The meeting point with a Windows-phone host: the host registers three callbacks here, and
// AdMobWP8 forwards the game's interstitial and banner requests to them. Each callback may
// hold several targets, called in the order they were added.
#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/RegistryFwd.h"

namespace haul {

/// Takes the publisher id (`stream`).
using AdMobInterstitial = Event<const std::string&>;
using BannerHide = Event<>;
using BannerShow = Event<>;

class AdManagerWP8 {
public:
    AdMobInterstitial initInterstitial;
    BannerHide hideBannerDel;
    BannerShow showBannerDel;

    /// The one shared object, created on the first call.
    static AdManagerWP8& sharedManager();

    void setShowInterstitialInitDelegate(AdMobInterstitial del) { initInterstitial = std::move(del); }
    const AdMobInterstitial& getShowInterstitialDelegate() const { return initInterstitial; }
    void setBannerHideEventDelegate(BannerHide banHide) { hideBannerDel = std::move(banHide); }
    const BannerHide& getBannerHideEventDelegate() const { return hideBannerDel; }
    void setBannerShowEventDelegate(BannerShow banShow) { showBannerDel = std::move(banShow); }
    const BannerShow& getBannerShowEventDelegate() const { return showBannerDel; }

    /// Forgets the shared object (a new process starts with none); for the runtime and tests.
    static void resetShared() { Instance.reset(); }

    static void registerType(TypeBuilder<AdManagerWP8>& t);

private:
    static std::unique_ptr<AdManagerWP8> Instance;
};

}  // namespace haul
