#pragma once
// The ad-unit SDK's rewarded video: loads one at start-up (with internet), shows it when the
// player asks (`RewardedVideoCalling`, bound to the watch control of a scene), and grants the
// damage reward (the level's reward, common/LevelReward.h) when the SDK reports a reward. With no
// video loaded, the request goes to the video-ad SDK's "rewardedVideo" placement at once.
// Failures are log lines: "Error !" or, for RewardedVideoCalling, "Exception Hiding
// AdmobRewardedVideo", followed by the failure's text.
#include <string>

#include "ads/AdHandles.h"
#include "platform/AdSdk.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class GoogleMobileAdsRewardedVideoAd : public Component {
public:
    /// The SDK's one rewarded-video object, shared by every holder.
    SharedRewardedVideo rewardBasedVideo;
    /// Replaced at start-up from "QTZ Ids".
    std::string adUnitIdRewardedVideo = "ca-app-pub-4817302956184420/3592018467";

    /// Start-up: reads the id, takes the shared object, registers the seven SDK event handlers
    /// and, with internet, requests a video.
    void Start() override;
    void InitializeIds();
    void RequestRewardedVideo();
    void RewardedVideoCalling();

    // SDK events. A handler registered by a component that has gone since does nothing.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(const ads::Reward& args);
    void HandleRewardBasedVideoLeftApplication();

    static void registerType(TypeBuilder<GoogleMobileAdsRewardedVideoAd>& t);

private:
    /// HandleRewardBasedVideoRewarded by name, with the reward as "AMOUNT TYPE".
    void rewardedFromText(std::string amountAndType);
};

}  // namespace haul
