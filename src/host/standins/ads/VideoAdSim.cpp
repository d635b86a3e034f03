/*
 * Plays the part of a video-ad SDK on top of SimWorld, which records the requests and delivers the
 * answers in later frames. Initialize has to be answered before IsReady can be true, and both Show
 * and ShowBanner depend on IsReady. Callbacks go through world_.later, so the game never gets one
 * inside its own call.
 */
#include "host/standins/ads/VideoAdSim.h"

namespace haul::sdk {

std::string cornerName(ads::BannerPosition p) {
    switch (p) {
        case ads::BannerPosition::TopLeft: return "top-left";
        case ads::BannerPosition::TopCenter: return "top-center";
        case ads::BannerPosition::TopRight: return "top-right";
        case ads::BannerPosition::BottomLeft: return "bottom-left";
        case ads::BannerPosition::BottomCenter: return "bottom-center";
        case ads::BannerPosition::BottomRight: return "bottom-right";
        case ads::BannerPosition::Center: return "center";
    }
    return "?";
}

namespace {
std::string placementName(const std::string& p) { return p.empty() ? kDefaultPlacement : p; }
}  // namespace

VideoAdSim::VideoAdSim(SimWorld& world) : world_(world) {}
VideoAdSim::~VideoAdSim() = default;

void VideoAdSim::Initialize(const std::string& gameId, bool testMode) {
    world_.record("video.init " + gameId + " test=" + (testMode ? "true" : "false"));
    // A repeated call is recorded but starts no second initialization.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    world_.later([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        initializing_ = false;
        initialized_ = true;
    });
}

bool VideoAdSim::IsReady(const std::string& placement) const {
    if (!initialized_) return false;
    auto it = world_.settings.videoReady.find(placementName(placement));
    return it != world_.settings.videoReady.end() && it->second;
}

void VideoAdSim::Show(const std::string& placement, ads::ShowOptions options) {
    std::string name = placementName(placement);
    world_.record("video.show " + name);
    auto report = [callback = std::move(options.resultCallback)](ads::ShowResult r) {
        if (callback) callback(r);
    };
    if (!IsReady(placement)) {
        // This answer uses the callback alone and no member, so it needs no alive test.
        world_.later([report] { report(ads::ShowResult::Failed); });
        return;
    }
    ads::ShowResult result = ads::ShowResult::Finished;
    // A one-show result is used up here. A show that was not ready has returned above and leaves
    // it for the next one. The result is fixed now, so settings changed while the video plays do
    // not alter it.
    if (auto next = world_.nextResult.find(name); next != world_.nextResult.end()) {
        result = next->second;
        world_.nextResult.erase(next);
    } else if (auto r = world_.settings.videoResult.find(name); r != world_.settings.videoResult.end()) {
        result = r->second;
    }
    std::uint64_t screen = world_.open("video", name);
    world_.later(
        [this, alive = std::weak_ptr<bool>(alive_), screen, report, result] {
            if (alive.expired()) return;
            // The screen is freed before the report, so a callback that looks at the world no
            // longer finds this video open.
            world_.close(screen);
            report(result);
        },
        world_.settings.videoSeconds);
}

void VideoAdSim::SetBannerPosition(ads::BannerPosition position) {
    world_.record("video.banner.position " + cornerName(position));
    position_ = position;
}

void VideoAdSim::ShowBanner(const std::string& placement, ads::BannerOptions options) {
    world_.record("video.banner.show " + placementName(placement));
    if (!IsReady(placement)) return;
    bannerShown_ = true;
    // The corner is fixed when the banner is shown; a later SetBannerPosition affects the next
    // ShowBanner, not the banner already up.
    bannerCorner_ = position_;
    bannerOptions_ = std::move(options);
    if (auto shown = bannerOptions_.showCallback) world_.later([shown] { shown(); });
}

void VideoAdSim::HideBanner(bool destroy) {
    world_.record(destroy ? "video.banner.hide destroy" : "video.banner.hide");
    if (!bannerShown_) return;
    bannerShown_ = false;
    // The callback is copied into the queued work, so clearing the options below does not lose it.
    if (auto hidden = bannerOptions_.hideCallback) world_.later([hidden] { hidden(); });
    if (destroy) bannerOptions_ = {};
}

std::string VideoAdSim::bannerOnScreen() const { return bannerShown_ ? cornerName(bannerCorner_) : ""; }

}  // namespace haul::sdk
