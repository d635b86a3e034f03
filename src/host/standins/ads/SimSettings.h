#pragma once
// How the simulated ad SDKs behave: load outcomes, readiness and show results per video-ad
// placement, the reward of a rewarded video, how long a video plays. The runner's `ads`
// commands change them during a run; `haul play` reads them from assets/resources/ad_sim.json.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AdSdk.h"

namespace haul::sdk {

/// The video-ad SDK's default placement, shown when a placement name is empty.
inline constexpr const char* kDefaultPlacement = "default";

struct SimSettings {
    // Whether the following loads succeed.
    bool interstitialLoads = true;
    bool bannerLoads = true;
    bool rewardedLoads = true;
    /// The video-ad SDK's placements and whether each is ready; other names are never ready.
    std::map<std::string, bool, std::less<>> videoReady{
        {kDefaultPlacement, true}, {"Banner", true}, {"rewardedVideo", true}};
    /// The result of each placement's shows (a one-show result set by the runner goes first).
    std::map<std::string, ads::ShowResult, std::less<>> videoResult{{kDefaultPlacement, ads::ShowResult::Finished},
                                                                    {"Banner", ads::ShowResult::Finished},
                                                                    {"rewardedVideo", ads::ShowResult::Finished}};
    /// A rewarded video on screen reports this reward once it has played; none: only the
    /// runner's `ads rewarded reward` does.
    std::optional<ads::Reward> rewardedReward;
    /// Unscaled seconds a full-screen video plays before its result (0: until the next frame).
    double videoSeconds = 0;

    /// These settings with only what the player asks for filled: interstitials and banners
    /// fail to load ("No fill") and no video-ad placement but "rewardedVideo" is ready, while
    /// the rewarded videos load and play as set. What a desktop or a browser shows by default:
    /// there is no ad network behind them.
    SimSettings askedForOnly() const;

    /// The settings of a file over the defaults. Throws std::runtime_error naming the fault.
    static SimSettings read(const std::filesystem::path& file);
    static std::optional<ads::ShowResult> resultNamed(std::string_view name);
};

}  // namespace haul::sdk
