/*
 * Runs the cycle of a rewarded video: Start reads the ad-unit id, subscribes to the shared video
 * object and requests a load, a later RewardedVideoCalling shows the video, and the reward event
 * grants the reward and requests the next load. The other events only write log lines. Start has
 * to come first, because it takes the shared object that the request and show methods use. The
 * work runs inside guard, which turns a failure into a log line.
 */
#include "ads/GoogleMobileAdsRewardedVideoAd.h"

#include <charconv>
#include <sstream>

#include "ads/AdInitializer.h"
#include "ads/QTZSettings.h"
#include "common/Guard.h"
#include "common/LevelReward.h"
#include "platform/Log.h"
#include "platform/Net.h"
#include "platform/Registry.h"

namespace haul {

namespace {

/// The shortest decimal text that reads back as the same double ("10", "2.5").
std::string decimal(double v) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 64 are enough and the error code needs no check.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the string is cut at the end pointer it returns.
    return std::string(buf, r.ptr);
}

}  // namespace

void GoogleMobileAdsRewardedVideoAd::Start() {
    guard("Error !", [&] {
        // The id has a guard of its own: if reading it fails, the field keeps its earlier value
        // and the set-up below still runs.
        guard("Error !", [&] { InitializeIds(); });
        rewardBasedVideo.take();
        ads::RewardBasedVideoAd& video = *rewardBasedVideo;
        // The handlers sit on an object that other holders share and that can outlive this
        // component, so they capture a Ref and test it at each event instead of holding a raw
        // this.
        Ref<GoogleMobileAdsRewardedVideoAd> self = this;
        video.OnAdLoaded += [self] {
            if (auto* s = self.get()) s->HandleRewardBasedVideoLoaded();
        };
        video.OnAdFailedToLoad += [self](const std::string& message) {
            if (auto* s = self.get()) s->HandleRewardBasedVideoFailedToLoad(message);
        };
        video.OnAdOpening += [self] {
            if (auto* s = self.get()) s->HandleRewardBasedVideoOpened();
        };
        video.OnAdStarted += [self] {
            if (auto* s = self.get()) s->HandleRewardBasedVideoStarted();
        };
        video.OnAdRewarded += [self](const ads::Reward& reward) {
            if (auto* s = self.get()) s->HandleRewardBasedVideoRewarded(reward);
        };
        video.OnAdClosed += [self] {
            if (auto* s = self.get()) s->HandleRewardBasedVideoClosed();
        };
        video.OnAdLeavingApplication += [self] {
            if (auto* s = self.get()) s->HandleRewardBasedVideoLeftApplication();
        };
        // The request comes after the subscriptions, so no event of this first load is missed.
        // Without internet nothing is loaded here, and the first load is requested by
        // RewardedVideoCalling.
        if (Network::internetReachability() != NetworkReachability::NotReachable) RequestRewardedVideo();
        else Debug::Log("Please Check Your Internet Connection !");
    });
}

void GoogleMobileAdsRewardedVideoAd::InitializeIds() {
    adUnitIdRewardedVideo = QTZSettings::getAD_UNIT_ID_REWARDED_VIDEO_ANDROID();
}

void GoogleMobileAdsRewardedVideoAd::RequestRewardedVideo() {
    guard("Error !", [&] { rewardBasedVideo->LoadAd(ads::AdRequest{}, adUnitIdRewardedVideo); });
}

void GoogleMobileAdsRewardedVideoAd::RewardedVideoCalling() {
    guard("Exception Hiding AdmobRewardedVideo", [&] {
        if (rewardBasedVideo->IsLoaded()) {
            rewardBasedVideo->Show();
            // No new load is requested while the video is showing; the reward handler does that.
            return;
        }
        AdInitializer::ShowVantorAdIncentivized();
        RequestRewardedVideo();
        Debug::Log("Reward based video ad is not ready yet");
        RequestRewardedVideo();
    });
}

void GoogleMobileAdsRewardedVideoAd::HandleRewardBasedVideoLoaded() {
    guard("Error !", [] { Debug::Log("HandleRewardBasedVideoLoaded event received"); });
}

void GoogleMobileAdsRewardedVideoAd::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    guard("Error !", [&] { Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message); });
}

void GoogleMobileAdsRewardedVideoAd::HandleRewardBasedVideoOpened() {
    guard("Error !", [] { Debug::Log("HandleRewardBasedVideoOpened event received"); });
}

void GoogleMobileAdsRewardedVideoAd::HandleRewardBasedVideoStarted() {
    guard("Error !", [] { Debug::Log("HandleRewardBasedVideoStarted event received"); });
}

void GoogleMobileAdsRewardedVideoAd::HandleRewardBasedVideoClosed() {
    guard("Error !", [] { Debug::Log("HandleRewardBasedVideoClosed event received"); });
}

void GoogleMobileAdsRewardedVideoAd::HandleRewardBasedVideoRewarded(const ads::Reward& args) {
    guard("Error !", [&] {
        // An amount of 10 with type "coins" ends the line with "10 coins", where std::to_string
        // would write "10.000000 coins".
        Debug::Log("HandleRewardBasedVideoRewarded event received for " + decimal(args.amount) + " " + args.type);
        // If the grant throws, the guard ends the handler here and the next video is not
        // requested.
        LevelReward::grant();
        RequestRewardedVideo();
    });
}

void GoogleMobileAdsRewardedVideoAd::HandleRewardBasedVideoLeftApplication() {
    guard("Error !", [] { Debug::Log("HandleRewardBasedVideoLeftApplication event received"); });
}

void GoogleMobileAdsRewardedVideoAd::rewardedFromText(std::string amountAndType) {
    std::istringstream in(amountAndType);
    ads::Reward reward;
    // "10 gold coins" gives the amount 10 and, after the blank is skipped, the type "gold coins",
    // since getline keeps inner spaces. Text that does not begin with a number throws before the
    // handler runs, so nothing is granted.
    if (!(in >> reward.amount)) throw std::invalid_argument("expected \"AMOUNT TYPE\", got \"" + amountAndType + "\"");
    in >> std::ws;
    std::getline(in, reward.type);
    HandleRewardBasedVideoRewarded(reward);
}

void GoogleMobileAdsRewardedVideoAd::registerType(TypeBuilder<GoogleMobileAdsRewardedVideoAd>& t) {
    using Self = GoogleMobileAdsRewardedVideoAd;
    // HandleRewardBasedVideoRewarded is bound to the text wrapper, because the real handler takes
    // a struct. Scenes refer to operations by these strings, so renaming a method should leave its
    // string unchanged.
    t.field("rewardBasedVideo", &Self::rewardBasedVideo)
        .field("adUnitIdRewardedVideo", &Self::adUnitIdRewardedVideo)
        .op("InitializeIds", &Self::InitializeIds)
        .op("RequestRewardedVideo", &Self::RequestRewardedVideo)
        .op("RewardedVideoCalling", &Self::RewardedVideoCalling)
        .op("HandleRewardBasedVideoLoaded", &Self::HandleRewardBasedVideoLoaded)
        .op("HandleRewardBasedVideoFailedToLoad", &Self::HandleRewardBasedVideoFailedToLoad)
        .op("HandleRewardBasedVideoOpened", &Self::HandleRewardBasedVideoOpened)
        .op("HandleRewardBasedVideoStarted", &Self::HandleRewardBasedVideoStarted)
        .op("HandleRewardBasedVideoClosed", &Self::HandleRewardBasedVideoClosed)
        .op("HandleRewardBasedVideoRewarded", &Self::rewardedFromText)
        .op("HandleRewardBasedVideoLeftApplication", &Self::HandleRewardBasedVideoLeftApplication);
}
HAUL_REGISTER_COMPONENT(GoogleMobileAdsRewardedVideoAd)

}  // namespace haul
