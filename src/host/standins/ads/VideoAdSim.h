#pragma once
// The simulated video-ad SDK: a game id, full-screen videos and banners by placement name.
// Initialization completes in a later frame; until then no placement is ready. A show of a
// placement that is not ready reports failed; a ready one holds the screen for the settings'
// videoSeconds and reports its result. Only one video-ad banner exists; hiding it calls the
// hidden notification of the show that put it up.
#include <memory>
#include <string>
#include <string_view>

#include "platform/AdSdk.h"
#include "host/standins/ads/SimWorld.h"

namespace haul::sdk {

class VideoAdSim final : public ads::VideoAdSdk {
public:
    explicit VideoAdSim(SimWorld& world);
    ~VideoAdSim() override;

    void Initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    bool IsReady(const std::string& placement = "") const override;
    void Show(const std::string& placement = "", ads::ShowOptions options = {}) override;
    void SetBannerPosition(ads::BannerPosition position) override;
    void ShowBanner(const std::string& placement, ads::BannerOptions options = {}) override;
    void HideBanner(bool destroy = false) override;

    /// The banner's corner while it is on screen, else empty.
    std::string bannerOnScreen() const;

private:
    SimWorld& world_;
    bool initializing_ = false, initialized_ = false;
    ads::BannerPosition position_ = ads::BannerPosition::BottomCenter;
    bool bannerShown_ = false;
    ads::BannerPosition bannerCorner_ = ads::BannerPosition::BottomCenter;
    ads::BannerOptions bannerOptions_;
    /// Expires with the SDK, so answers still on their way do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The SDK's text of a banner corner: "top-left", "bottom-center", ...
std::string cornerName(ads::BannerPosition position);

}  // namespace haul::sdk
