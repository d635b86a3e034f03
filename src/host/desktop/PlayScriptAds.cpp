// The play script's eye on the simulated ads: which full-screen ads and banners came, told
// apart as the player met them (asked for, or not), and the steps that check them.
#include <cstdio>
#include <string>

#include "host/desktop/PlayScript.h"
#include "host/standins/ads/AdSims.h"
#include "host/standins/ads/SimWorld.h"

namespace haul {

namespace {

/// The rewarded videos a player asks for: the ad-unit SDK's, and the video-ad SDK's placement
/// of the rewarded video.
bool askedFor(const sdk::SimWorld::FullScreenAd& ad) {
    return ad.kind == "rewarded" || (ad.kind == "video" && ad.placement == "rewardedVideo");
}

}  // namespace

void PlayScript::watchAds() {
    const sdk::SimWorld* world = sdk::world();
    if (world && !world->fullScreen().empty()) {
        const sdk::SimWorld::FullScreenAd& top = world->fullScreen().back();
        if (world != adWorld_ || top.id != adOnTop_) ++(askedFor(top) ? adsAsked_ : adsUnasked_);
        adWorld_ = world;
        adOnTop_ = top.id;
    } else {
        adOnTop_ = 0;
    }
    const bool banner = !sdk::onScreen().banners.empty();
    if (banner && !bannerShown_) ++bannersSeen_;
    bannerShown_ = banner;
}

bool PlayScript::runAds(const Line& line) {
    const std::string& cmd = line.words[0].text;
    if (cmd == "expect_ads") {
        const std::string which = line.words.size() > 2 ? line.words[2].text : "";
        const int seen = which == "asked" ? adsAsked_ : which == "unasked" ? adsUnasked_ : adsAsked_ + adsUnasked_;
        if ((seen > 0) != (line.words[1].text == "some"))
            fail(line, std::to_string(seen) + " full-screen ads" + (which.empty() ? "" : " (" + which + ")") +
                           " have shown, not " + line.words[1].text);
        return true;
    }
    if (cmd == "expect_banners") {
        if ((bannersSeen_ > 0) != (line.words[1].text == "some"))
            fail(line, std::to_string(bannersSeen_) + " banners have shown, not " + line.words[1].text);
        return true;
    }
    if (cmd == "report_ads") {
        std::printf("haul play: full-screen ads: %d not asked for, %d asked for; banners: %d\n", adsUnasked_, adsAsked_,
                    bannersSeen_);
        std::fflush(stdout);
        return true;
    }
    return false;
}

}  // namespace haul
