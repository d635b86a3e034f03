#pragma once
// The simulated ad-unit SDK: an application id, interstitials and banners by ad-unit id, and
// the one shared rewarded video. Loads succeed or fail as the settings say at the moment of
// the request; a load asked for while one is under way joins it. An ad that is destroyed
// answers nothing more, and any call on it throws std::runtime_error.
#include <memory>
#include <string>
#include <vector>

#include "platform/AdSdk.h"
#include "host/standins/ads/SimWorld.h"

namespace haul::sdk {

class AdUnitSim final : public ads::AdUnitSdk {
public:
    explicit AdUnitSim(SimWorld& world);
    ~AdUnitSim() override;

    void Initialize(const std::string& applicationId) override;
    std::shared_ptr<ads::InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<ads::BannerView> CreateBanner(const std::string& adUnitId, ads::AdSize size,
                                                  ads::AdPosition position) override;
    ads::RewardBasedVideoAd& RewardBasedVideo() override;

    /// The player closes the interstitial on screen (the topmost one); false when none is.
    bool closeInterstitial();
    /// The rewarded video on screen completes with this reward; false when none is on screen.
    bool rewardRewarded(const ads::Reward& reward);
    /// The player closes the rewarded video on screen; false when none is.
    bool closeRewarded();
    /// The corners of the banners on screen (loaded, not hidden, not destroyed).
    std::vector<std::string> bannersOnScreen() const;

    class Interstitial;
    class Banner;
    class Rewarded;

private:
    friend class Interstitial;
    friend class Banner;
    void forget(const void* ad);

    SimWorld& world_;
    std::vector<std::shared_ptr<Interstitial>> interstitials_;
    std::vector<std::shared_ptr<Banner>> banners_;
    std::shared_ptr<Rewarded> rewarded_;
};

/// The SDK's text of a corner: "top-left", "bottom", "center", ...
std::string cornerName(ads::AdPosition position);

}  // namespace haul::sdk
