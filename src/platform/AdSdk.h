#pragma once
// The two advertising SDKs, as the game sees them. Like real SDKs they answer later, never
// inside the call: loads complete and events arrive in a later frame, on the main thread.
// The SDK owns its ad objects; the game keeps shared handles and must Destroy an ad before
// replacing it. A call on a destroyed ad throws std::runtime_error.
#include <functional>
#include <memory>
#include <string>

#include "platform/Event.h"

namespace haul::ads {

/// An ad request: no targeting, no keywords, no test devices.
struct AdRequest {};

struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct Reward {
    std::string type;
    double amount = 0;
};

// ---- The ad-unit SDK: an application id, ad units addressed by id.

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;  // the SDK's message
    Event<> OnAdOpening;
    Event<> OnAdClosed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;
};

/// The one rewarded-video object of the process, shared by every holder.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdStarted;
    Event<const Reward&> OnAdRewarded;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;
};

class AdUnitSdk {
public:
    virtual ~AdUnitSdk() = default;
    virtual void Initialize(const std::string& applicationId) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
};

// ---- The video-ad SDK: a numeric game id, videos and banners addressed by placement name.

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

struct BannerOptions {
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
};

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

class VideoAdSdk {
public:
    virtual ~VideoAdSdk() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    /// The default placement when the name is empty.
    virtual bool IsReady(const std::string& placement = "") const = 0;
    virtual void Show(const std::string& placement = "", ShowOptions options = {}) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placement, BannerOptions options = {}) = 0;
    /// Hides the banner; destroys it too when asked.
    virtual void HideBanner(bool destroy = false) = 0;
};

/// The SDKs the runtime installed; nullptr when there are none (the calls then fail).
AdUnitSdk* adUnitSdk();
VideoAdSdk* videoAdSdk();
void setSdks(AdUnitSdk* adUnit, VideoAdSdk* video);

}  // namespace haul::ads
