/*
 * Simulates an ad SDK with interstitials, banners and a single rewarded video, all working through
 * one shared SimWorld. Loads, shows and destroys are recorded there, its settings decide how a
 * load ends, and callbacks are queued with later() instead of being made inside the call. Showing
 * a full-screen ad uses up its load and opens a screen in the world, whose id then ties closes and
 * rewards to that showing. Created interstitials and banners are owned by the SDK as well as the
 * caller until Destroy().
 */
#include "host/standins/ads/AdUnitSim.h"

#include <algorithm>
#include <stdexcept>

namespace haul::sdk {

namespace {
const char* const kNoFill = "No fill";
}

// The overlay places a banner by finding "top", "bottom", "left" and "right" in these names, so
// changing one can move the banner.
std::string cornerName(ads::AdPosition p) {
    switch (p) {
        case ads::AdPosition::Top: return "top";
        case ads::AdPosition::Bottom: return "bottom";
        case ads::AdPosition::TopLeft: return "top-left";
        case ads::AdPosition::TopRight: return "top-right";
        case ads::AdPosition::BottomLeft: return "bottom-left";
        case ads::AdPosition::BottomRight: return "bottom-right";
        case ads::AdPosition::Center: return "center";
    }
    return "?";
}

namespace {

/// What an interstitial and a banner share: one load at a time, answered in a later frame
/// with the outcome the settings give, and no answer and no use once destroyed.
template <class Ad>
class LoadableAd : public std::enable_shared_from_this<Ad> {
protected:
    LoadableAd(SimWorld& world, const char* kind, std::string unitId)
        : world_(world), kind_(kind), unitId_(std::move(unitId)) {}

    // A call during a running load is recorded but starts nothing, so two quick calls get one
    // answer. `ok` is fixed at the call: settings changed afterwards affect only loads started
    // later.
    void load(bool ok) {
        check();
        world_.record(kind_ + ".load");
        if (loading_) return;
        loading_ = true;
        // Captured weakly, so a queued answer does not keep alive an ad that its owners have
        // dropped.
        world_.later([self = this->weak_from_this(), ok] {
            std::shared_ptr<Ad> ad = self.lock();
            if (!ad) return;
            LoadableAd& state = *ad;
            if (state.destroyed_) return;
            state.loading_ = false;
            // Set on failure as well, so a failed reload takes back an earlier success and a
            // banner on screen disappears.
            state.loaded_ = ok;
            if (ok) ad->OnAdLoaded();
            else ad->OnAdFailedToLoad(kNoFill);
        });
    }
    // Calls on a destroyed ad throw, whereas answers still queued for it are dropped silently.
    void check() const {
        if (destroyed_) throw std::runtime_error("the " + kind_ + " " + unitId_ + " has been destroyed");
    }

    // A plain reference: the world must outlive the calls made on the ad.
    SimWorld& world_;
    std::string kind_, unitId_;
    bool loading_ = false, loaded_ = false, destroyed_ = false;
};

}  // namespace

// ---------------------------------------------------------------- interstitial

class AdUnitSim::Interstitial final : public ads::InterstitialAd, public LoadableAd<Interstitial> {
public:
    Interstitial(AdUnitSim& sdk, std::string unitId)
        : LoadableAd(sdk.world_, "interstitial", std::move(unitId)), sdk_(sdk) {}

    void LoadAd(const ads::AdRequest&) override { load(world_.settings.interstitialLoads); }
    bool IsLoaded() const override {
        check();
        return loaded_;
    }
    void Show() override {
        check();
        world_.record("interstitial.show");
        if (!loaded_) return;  // an interstitial shows once, and only once loaded
        loaded_ = false;
        screen_ = world_.open("interstitial");
        answer([](Interstitial& ad) { ad.OnAdOpening(); });
    }
    // Queues no OnAdClosed, and destroyed_ also silences the answers already waiting. A second
    // Destroy() throws in check().
    void Destroy() override {
        check();
        world_.record("interstitial.destroy");
        destroyed_ = true;
        world_.close(screen_);
        sdk_.forget(this);  // last: may release this object
    }

    bool onScreen() const { return !destroyed_ && screen_ && world_.isOpen(screen_); }
    std::uint64_t screen() const { return screen_; }
    // Clears the id at once, while OnAdClosed follows through later(). The ad is not destroyed and
    // can be loaded and shown again.
    void close() {
        world_.close(screen_);
        screen_ = 0;
        answer([](Interstitial& ad) { ad.OnAdClosed(); });
    }

private:
    template <class F>
    void answer(F f) {
        world_.later([self = weak_from_this(), f] {
            if (auto ad = self.lock(); ad && !ad->destroyed_) f(*ad);
        });
    }
    AdUnitSim& sdk_;
    // The id of the latest showing; 0 before the first and after close().
    std::uint64_t screen_ = 0;
};

// ---------------------------------------------------------------- banner

class AdUnitSim::Banner final : public ads::BannerView, public LoadableAd<Banner> {
public:
    Banner(AdUnitSim& sdk, std::string unitId, ads::AdPosition position)
        : LoadableAd(sdk.world_, "banner", std::move(unitId)), sdk_(sdk), position_(position) {}

    void LoadAd(const ads::AdRequest&) override { load(world_.settings.bannerLoads); }
    void Show() override {
        check();
        world_.record("banner.show");
        visible_ = true;
    }
    void Hide() override {
        check();
        world_.record("banner.hide");
        visible_ = false;
    }
    // Banners open no screen in the world, so there is none to close here.
    void Destroy() override {
        check();
        world_.record("banner.destroy");
        destroyed_ = true;
        sdk_.forget(this);  // last: may release this object
    }

    // Show() before the load has succeeded therefore only notes the wish, and the banner appears
    // once loaded_ is set.
    bool onScreen() const { return !destroyed_ && loaded_ && visible_; }
    ads::AdPosition position() const { return position_; }

private:
    AdUnitSim& sdk_;
    ads::AdPosition position_;
    // Like the real SDK's banner, a banner appears once loaded unless hidden.
    bool visible_ = true;
};

// ---------------------------------------------------------------- rewarded video

class AdUnitSim::Rewarded final : public ads::RewardBasedVideoAd, public std::enable_shared_from_this<Rewarded> {
public:
    explicit Rewarded(SimWorld& world) : world_(world) {}

    // The same one-load-at-a-time rule as LoadableAd, but this ad has no Destroy() and so no
    // destroyed state to check, and its unit id comes with each load.
    void LoadAd(const ads::AdRequest&, const std::string& adUnitId) override {
        world_.record("rewarded.load " + adUnitId);
        if (loading_) return;
        loading_ = true;
        bool ok = world_.settings.rewardedLoads;
        answer([ok](Rewarded& v) {
            v.loading_ = false;
            v.loaded_ = ok;
            if (ok) v.OnAdLoaded();
            else v.OnAdFailedToLoad(kNoFill);
        });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        world_.record("rewarded.show");
        if (!loaded_) return;
        loaded_ = false;
        screen_ = world_.open("rewarded");
        answer([](Rewarded& v) { v.OnAdOpening(); });
        answer([](Rewarded& v) { v.OnAdStarted(); });
        // Without a configured reward the video grants nothing by itself; rewardRewarded() can
        // still give one.
        if (auto reward = world_.settings.rewardedReward) {
            // Ties the delayed reward to this showing. With a 15 s video closed after 6 s, close()
            // has set screen_ to 0, so the answer due at 15 s matches nothing; nor can it reward a
            // later showing under another id.
            std::uint64_t shown = screen_;
            answer(
                [shown, r = *reward](Rewarded& v) {
                    if (v.screen_ == shown && v.world_.isOpen(shown)) v.OnAdRewarded(r);
                },
                world_.settings.videoSeconds);
        }
    }

    bool onScreen() const { return screen_ && world_.isOpen(screen_); }
    std::uint64_t screen() const { return screen_; }
    // Waits for no video length and does not look at the showing again when the answer runs, so a
    // close() in between does not cancel it.
    void reward(const ads::Reward& r) {
        answer([r](Rewarded& v) { v.OnAdRewarded(r); });
    }
    // The load was used up by Show(), so showing again takes a load that succeeded since then.
    void close() {
        world_.close(screen_);
        screen_ = 0;
        answer([](Rewarded& v) { v.OnAdClosed(); });
    }

private:
    template <class F>
    void answer(F f, double seconds = 0) {
        // Only the object's lifetime is checked here; a callback that depends on the showing must
        // test it itself, as the delayed reward does.
        world_.later(
            [self = weak_from_this(), f] {
                if (auto v = self.lock()) f(*v);
            },
            seconds);
    }
    SimWorld& world_;
    bool loading_ = false, loaded_ = false;
    std::uint64_t screen_ = 0;
};

// ---------------------------------------------------------------- the SDK

AdUnitSim::AdUnitSim(SimWorld& world) : world_(world), rewarded_(std::make_shared<Rewarded>(world)) {}
AdUnitSim::~AdUnitSim() = default;

void AdUnitSim::Initialize(const std::string& applicationId) { world_.record("adunit.init " + applicationId); }

std::shared_ptr<ads::InterstitialAd> AdUnitSim::CreateInterstitial(const std::string& adUnitId) {
    world_.record("interstitial.create " + adUnitId);
    auto ad = std::make_shared<Interstitial>(*this, adUnitId);
    // The list shares ownership, so an ad whose caller drops its pointer lives on, and a loaded
    // banner stays on screen.
    interstitials_.push_back(ad);
    return ad;
}

std::shared_ptr<ads::BannerView> AdUnitSim::CreateBanner(const std::string& adUnitId, ads::AdSize size,
                                                         ads::AdPosition position) {
    world_.record("banner.create " + adUnitId + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                  " " + cornerName(position));
    auto ad = std::make_shared<Banner>(*this, adUnitId, position);
    banners_.push_back(ad);
    return ad;
}

ads::RewardBasedVideoAd& AdUnitSim::RewardBasedVideo() { return *rewarded_; }

// Compares bare addresses, so callers must pass `this` from the ad's own class: a pointer to one
// of its several bases could differ and match nothing.
void AdUnitSim::forget(const void* ad) {
    std::erase_if(interstitials_, [&](auto& a) { return a.get() == ad; });
    std::erase_if(banners_, [&](auto& a) { return a.get() == ad; });
}

bool AdUnitSim::closeInterstitial() {
    // The topmost interstitial on screen.
    const auto& screen = world_.fullScreen();
    // Goes from the top down past other kinds: with interstitials 3 and 5 below a video 6, it
    // closes 5. Returning right after close() matters, because that call may change the list being
    // walked.
    for (auto it = screen.rbegin(); it != screen.rend(); ++it) {
        if (it->kind != "interstitial") continue;
        for (auto& ad : interstitials_)
            if (ad->screen() == it->id) {
                ad->close();
                return true;
            }
    }
    return false;
}

bool AdUnitSim::rewardRewarded(const ads::Reward& reward) {
    // Refused unless the video is on screen now, so a reward cannot be started before a showing or
    // after its close.
    if (!rewarded_->onScreen()) return false;
    rewarded_->reward(reward);
    return true;
}

bool AdUnitSim::closeRewarded() {
    if (!rewarded_->onScreen()) return false;
    rewarded_->close();
    return true;
}

std::vector<std::string> AdUnitSim::bannersOnScreen() const {
    std::vector<std::string> out;
    // In order of creation, one entry per banner, so two in the same corner name it twice.
    for (auto& b : banners_)
        if (b->onScreen()) out.push_back(cornerName(b->position()));
    return out;
}

}  // namespace haul::sdk
