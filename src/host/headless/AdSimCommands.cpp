// The runner's control of the simulated ad SDKs: every run starts with fresh ad statics and
// fresh SDKs over the build's resources, and the `ads` commands and queries below.
//
//   ads interstitial load ok|fail        outcome of the following interstitial loads
//   ads interstitial close               the player closes the interstitial on screen
//   ads banner load ok|fail              outcome of the following ad-unit banner loads
//   ads video ready PLACEMENT yes|no     readiness of default, Banner or rewardedVideo
//   ads video result PLACEMENT finished|skipped|failed   the result of that placement's next show
//   ads rewarded load ok|fail            outcome of the following rewarded-video loads
//   ads rewarded reward AMOUNT TYPE      the rewarded video on screen completes with this reward
//   ads rewarded close                   the player closes the rewarded video
//   (ads record, ads incentivized and ads wp8 are the ad code's own: src/ads/AdScriptHooks.cpp)
//
// Queries: ads.screen (the full-screen ad on top, or none), ads.screen.placement, ads.banners
// (list: "adunit CORNER", "video CORNER").
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "runtime/core/Engine.h"
#include "host/headless/Runner.h"
#include "host/standins/ads/AdSims.h"
#include "host/standins/ads/AdUnitSim.h"
#include "host/standins/ads/SimWorld.h"

namespace haul::sdk {

namespace {

using Json = nlohmann::json;

[[noreturn]] void usage(const std::string& form) { throw ScriptError("usage: ads " + form); }

bool okOrFail(const std::vector<Token>& a, const std::string& form) {
    if (a.size() != 3) usage(form);
    if (a[2].text == "ok") return true;
    if (a[2].text == "fail") return false;
    usage(form);
}

void command(Runner&, const std::vector<Token>& a) {
    SimWorld* w = world();
    if (!w) throw ScriptError("the simulated ad SDKs are not installed");
    std::string what = a.empty() ? "" : a[0].text;
    std::string sub = a.size() > 1 ? a[1].text : "";
    if (what == "interstitial" && sub == "load") {
        w->settings.interstitialLoads = okOrFail(a, "interstitial load ok|fail");
    } else if (what == "interstitial" && sub == "close") {
        if (a.size() != 2) usage("interstitial close");
        if (!adUnit()->closeInterstitial()) throw ScriptError("no interstitial is on screen");
    } else if (what == "banner" && sub == "load") {
        w->settings.bannerLoads = okOrFail(a, "banner load ok|fail");
    } else if (what == "video" && (sub == "ready" || sub == "result")) {
        if (a.size() != 4) usage("video ready PLACEMENT yes|no | ads video result PLACEMENT finished|skipped|failed");
        const std::string& placement = a[2].text;
        if (!w->settings.videoReady.contains(placement))
            throw ScriptError("unknown video-ad placement '" + placement + "' (default, Banner, rewardedVideo)");
        if (sub == "ready") {
            if (a[3].text != "yes" && a[3].text != "no") usage("video ready PLACEMENT yes|no");
            w->settings.videoReady[placement] = a[3].text == "yes";
        } else {
            auto r = SimSettings::resultNamed(a[3].text);
            if (!r) usage("video result PLACEMENT finished|skipped|failed");
            w->nextResult[placement] = *r;
        }
    } else if (what == "rewarded" && sub == "load") {
        w->settings.rewardedLoads = okOrFail(a, "rewarded load ok|fail");
    } else if (what == "rewarded" && sub == "reward") {
        if (a.size() != 4) usage("rewarded reward AMOUNT TYPE");
        double amount = 0;
        const std::string& t = a[2].text;
        auto r = std::from_chars(t.data(), t.data() + t.size(), amount);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size())
            throw ScriptError("the reward amount must be a number, got '" + t + "'");
        if (!adUnit()->rewardRewarded(ads::Reward{a[3].text, amount}))
            throw ScriptError("no rewarded video is on screen");
    } else if (what == "rewarded" && sub == "close") {
        if (a.size() != 2) usage("rewarded close");
        if (!adUnit()->closeRewarded()) throw ScriptError("no rewarded video is on screen");
    } else {
        throw ScriptError("unknown ads command (interstitial, banner, video, rewarded, record, incentivized, wp8)");
    }
}

std::optional<Json> query(Runner&, const std::string& q) {
    if (q == "ads.screen") {
        std::string s = onScreen().fullScreen;
        return s.empty() ? "none" : s;
    }
    if (q == "ads.screen.placement") {
        std::string s = onScreen().placement;
        return s.empty() ? "none" : s;
    }
    if (q == "ads.banners") return Json(onScreen().banners);
    if (q == "ads.banners.count") return onScreen().banners.size();
    return std::nullopt;
}

const bool registered [[maybe_unused]] = [] {
    Runner::addSetup([](Runner&) { install(); });
    Runner::addCommand("ads", "ads interstitial|banner|video|rewarded|record|incentivized|wp8 ...", command);
    Runner::addQuery(query);
    return true;
}();

}  // namespace

}  // namespace haul::sdk
