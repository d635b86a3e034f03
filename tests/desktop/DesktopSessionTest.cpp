// A long session as a player plays it, in the real window under Xvfb with a window manager,
// on a fast clock: the play script sets every frame to a quarter of a second of game time and
// the loop runs the frames back to back, so that 25 minutes of the game's clock (menus, level
// 1 started by the throttle, pauses, game overs by an oil barrel and by too many damages,
// retries, completions, the main menu again, rewarded videos asked for from the main menu and
// in the level) take well under a minute, on an 800 x 480 display (a small window draws
// quickly). Everything the player meets runs as in play: the
// placements, the ad SDKs' answers, the reload backoff and the ad screens all go by the
// game's clock. With the default options no full-screen ad and no banner shows but the
// rewarded videos the player asks for; with --demo-ads every placement shows its simulated ad.
//
// A rewarded video asked for from the main menu plays in the window: skipped, it grants
// nothing; watched to its end and closed, the reward is given and said, and kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "PlayRunner.h"
#include "runtime/render/Canvas.h"

namespace {

// Through a bin, a road block and a bin: the third damage brings the too-many-damages offer.
const char* kThreeDamages = R"(drive_to 5.4 34 15
drive_to -4 60 15
drive_to -5 80 15
drive_to 0 84 15
drive_to 4.2 99 15
pad_axis righttrigger 1
wait_active /Canvas/WatchVideoPanel 10
pad_axis righttrigger 0
)";

// A rewarded video asked for, watched to its end (its close control comes once it has played)
// and closed.
const char* kWatchToTheEnd = "wait_ad 5\nwait_game 4\nclose_ad 5\n";

/// A session of `rounds` rounds from the main menu; `placements` counts the ad placements it
/// passes through (pauses, level completions, returns to the main menu).
struct SessionScript {
    std::string text;
    int placements = 0;
    int rewardedAsked = 0;
};

SessionScript session(bool demo, const std::string& shots, int rounds = 8) {
    SessionScript s;
    // With the simulated ads, each placement's ad is closed as a player would; a short look is
    // enough on this clock.
    const std::string ad = demo ? "dismiss_ad 0.3\n" : "";
    auto loading = [](const char* to) {
        return std::string("wait_scene QTZInGameLoading 15\nwait_scene ") + to + " 30\n";
    };
    auto placement = [&] {
        ++s.placements;
        return ad;
    };
    std::ostringstream out;
    out << "wait_scene MainMenu 30\npad_attach\nframe_times 0.25\n";
    for (int r = 0; r < rounds; ++r) {
        out << "# round " << r << "\nwait_scene MainMenu 30\nwait_game 60\n";
        if (r % 4 == 2) {  // the free reward, watched
            ++s.rewardedAsked;
            out << "click /Canvas/FreeReward\nwait_active /Canvas/RewardedVideoDialogue\nwait_game 2\n"
                   "click /Canvas/RewardedVideoDialogue/Box/Watch\n"
                << kWatchToTheEnd << "wait_active /Canvas/Notice/Toast 5\nwait_game 5\n";
        } else if (r % 4 == 0) {  // the free reward, declined
            out << "click /Canvas/FreeReward\nwait_active /Canvas/RewardedVideoDialogue\nwait_game 2\n"
                   "click /Canvas/RewardedVideoDialogue/Box/NoThanks\nwait_game 2\n";
        }
        out << "click /Canvas/Play\nwait_scene ModeSelection\nwait_game 3\nclick /Canvas/Challenge\n"
               "wait_scene ChallangeLevelSelection\nwait_game 3\nclick /Canvas/Levels/Level01\n"
            << loading("GamePlay") << "wait_game 2\n";
        // The first throttle starts the engine; then a pause, read for a while.
        out << "key w down\nwait_game 1\nkey w up\nexpect_drawn /Canvas/HUD/EngineStartButton no\n"
            << "press escape\nwait_active /Canvas/PausePanel 15\n"
            << placement() << "wait_game 20\n";
        if (r == 0) out << "window_shot " << shots << "/paused.png\n";
        if (r == 5) {  // out of the level from the pause panel
            out << "click /Canvas/PausePanel/MainMenu\nwait_scene QTZStartLoading 15\nwait_scene MainMenu 30\n"
                << placement();
            continue;
        }
        out << "click /Canvas/PausePanel/Resume\nwait_game 1\n";
        if (r % 2 == 0) {  // into the oil barrel: game over, retried
            out << "drive_to 5.9 54 15\npad_axis righttrigger 0.4\nwait_active /Canvas/LevelFailedPanel 10\n"
                   "pad_axis righttrigger 0\nwait_game 5\n";
            if (r == 0) out << "window_shot " << shots << "/failed.png\n";
            out << "click /Canvas/LevelFailedPanel/Restart\n" << loading("GamePlay") << "wait_game 2\n";
        } else if (r % 4 == 1) {  // too many damages: a video for one more, and on
            ++s.rewardedAsked;
            out << kThreeDamages << "wait_game 2\nclick /Canvas/WatchVideoPanel/Watch\n"
                << kWatchToTheEnd << "wait_game 2\nexpect_drawn /Canvas/WatchVideoPanel no\n";
        } else {  // too many damages, declined: game over, retried
            out << kThreeDamages << "wait_game 2\nclick /Canvas/WatchVideoPanel/Decline\n"
                << "wait_active /Canvas/LevelFailedPanel 10\nwait_game 5\nclick /Canvas/LevelFailedPanel/Restart\n"
                << loading("GamePlay") << "wait_game 2\n";
        }
        // To the pump, a retry from the results, to the pump again, and the main menu.
        out << playtest::kPadRouteOfLevelOne << "wait_active /Canvas/NextCarPanel 20\n"
            << placement() << "wait_game 15\n";
        if (r == 0) out << "window_shot " << shots << "/complete.png\n";
        out << "click /Canvas/NextCarPanel/Restart\n"
            << loading("GamePlay") << "wait_game 2\n"
            << playtest::kPadRouteOfLevelOne << "wait_active /Canvas/NextCarPanel 20\n"
            << placement() << "wait_game 5\n"
            << "click /Canvas/NextCarPanel/MainMenu\nwait_scene QTZStartLoading 15\nwait_scene MainMenu 30\n"
            << placement();
    }
    out << "wait_game 5\nwindow_shot " << shots << "/menu.png\nexpect_game_time 1500\nreport_ads\n"
        << (demo ? "expect_ads some unasked\nexpect_banners some\n" : "expect_ads none unasked\nexpect_banners none\n")
        << "expect_ads some asked\nquit\n";
    s.text = out.str();
    return s;
}

class LongSession : public ManagedWindow {
protected:
    // HAUL_SESSION_SHOTS names a folder that keeps the pictures, to look at them.
    void TearDown() override {
        if (const char* keep = std::getenv("HAUL_SESSION_SHOTS")) {
            const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::filesystem::create_directories(keep);
            for (auto& e : std::filesystem::directory_iterator(dir_))
                if (e.path().extension() == ".png")
                    std::filesystem::copy_file(
                        e.path(),
                        std::filesystem::path(keep) / (test.substr(0, 12) + "-" + e.path().filename().string()),
                        std::filesystem::copy_options::overwrite_existing);
        }
        PlayRunner::TearDown();
    }
    std::string gameLog() const {
        std::ifstream in(dir_ / "data" / "haul.log");
        std::stringstream log;
        log << in.rdbuf();
        return log.str();
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    /// The ads the play script saw: not asked for, asked for, banners.
    static bool adsSeen(const std::string& out, int& unasked, int& asked, int& banners) {
        std::smatch m;
        static const std::regex line(R"(full-screen ads: (\d+) not asked for, (\d+) asked for; banners: (\d+))");
        if (!std::regex_search(out, m, line)) return false;
        unasked = std::stoi(m[1]);
        asked = std::stoi(m[2]);
        banners = std::stoi(m[3]);
        return true;
    }
};

TEST_F(LongSession, TwentyFiveMinutesWithTheDefaultOptionsShowNoAdButTheRewardedVideosAskedFor) {
    const SessionScript s = session(false, dir_.string());
    PlayRun r = play(s.text, true, "800x480");
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    int unasked = -1, asked = -1, banners = -1;
    ASSERT_TRUE(adsSeen(r.output, unasked, asked, banners)) << withoutGameLog(r.output);
    EXPECT_EQ(unasked, 0);
    EXPECT_EQ(banners, 0);
    EXPECT_EQ(asked, s.rewardedAsked) << "each rewarded video asked for plays";
    const std::string log = gameLog();
    EXPECT_EQ(count(log, "HandleRewardBasedVideoRewarded event received for 1 damage"), s.rewardedAsked)
        << "and grants its reward";
    // The placements still ask for their ads, hear that none is there and fall back as they do.
    EXPECT_GE(count(log, "Trying To Show Vantor Ads"), s.placements / 2);
    EXPECT_GE(count(log, "Interstitial is not ready!"), s.placements / 2);
    EXPECT_NE(log.find("Ad stand-ins: no fill but for the rewarded videos the player asks for"), std::string::npos);
}

TEST_F(LongSession, TheSameSessionWithDemoAdsShowsTheSimulatedAdAtEveryPlacement) {
    const SessionScript s = session(true, dir_.string());
    PlayRun r = play(s.text, true, "800x480", "--demo-ads");
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    int unasked = -1, asked = -1, banners = -1;
    ASSERT_TRUE(adsSeen(r.output, unasked, asked, banners)) << withoutGameLog(r.output);
    EXPECT_EQ(unasked, s.placements) << "every pause, level completion and return to the menu";
    EXPECT_EQ(asked, s.rewardedAsked);
    EXPECT_GT(banners, 0);
}

class RewardedInWindow : public LongSession {};

TEST_F(RewardedInWindow, AVideoAskedForPlaysAndGrantsItsRewardOnlyWhenWatchedToTheEnd) {
    const std::string shots = dir_.string();
    // The ad-unit SDK's rewarded video, skipped while it plays: no reward, and the offer stays.
    // Asked again, before that video has loaded again: the video-ad SDK's rewarded placement
    // plays to its end by itself, and its finish grants the reward (said on the main menu; the
    // offer goes). Asked a third time: the ad-unit SDK's video, loaded again by then, grants it
    // once it has played (the notice comes up beneath it), and is closed.
    const std::string script = R"(wait_scene MainMenu 30
wait 1
click /Canvas/FreeReward
wait_active /Canvas/RewardedVideoDialogue
click /Canvas/RewardedVideoDialogue/Box/Watch
wait_ad 5
wait 0.5
window_shot )" + shots + R"(/playing.png
close_ad 5
wait 1
expect_drawn /Canvas/Notice/Toast no
expect_drawn /Canvas/RewardedVideoDialogue yes
click /Canvas/RewardedVideoDialogue/Box/Watch
wait_ad 5
wait 0.5
window_shot )" + shots + R"(/video.png
dismiss_ad 6
wait_active /Canvas/Notice/Toast 5
wait 1
expect_drawn /Canvas/RewardedVideoDialogue no
wait 3
expect_drawn /Canvas/Notice/Toast no
click /Canvas/FreeReward
wait_active /Canvas/RewardedVideoDialogue
click /Canvas/RewardedVideoDialogue/Box/Watch
wait_ad 5
wait 3.5
window_shot )" + shots + R"(/played.png
close_ad 5
wait 0.3
expect_drawn /Canvas/Notice/Toast yes
window_shot )" + shots + R"(/rewarded.png
expect_drawn /Canvas/RewardedVideoDialogue no
report_ads
expect_ads none unasked
expect_banners none
quit
)";
    PlayRun r = play(script, true, "1920x1080");
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    int unasked = -1, asked = -1, banners = -1;
    ASSERT_TRUE(adsSeen(r.output, unasked, asked, banners)) << withoutGameLog(r.output);
    EXPECT_EQ(asked, 3);
    const std::string log = gameLog();
    EXPECT_EQ(count(log, "log: The ad was skipped"), 0) << "the ad-unit SDK's skip is its own";
    EXPECT_EQ(count(log, "log: The ad was successfully shown.\n"), 1) << "the video-ad SDK's finish";
    EXPECT_EQ(count(log, "HandleRewardBasedVideoRewarded event received for 1 damage"), 1)
        << "the third, not the first";
    // The reward is kept: one more damage allowed in the next level.
    std::ofstream(dir_ / "check.sim") << "expect prefs.int.DamagesIncrease == 1\n";
    haul::ShellResult check = haul::runShell(std::string(HAUL_BINARY) + " sim --data-dir " + (dir_ / "data").string() +
                                             " " + (dir_ / "check.sim").string() + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    // The videos cover the menu; the notice shows over it once they have gone.
    const haul::Canvas playing = haul::Canvas::readPng(shots + "/playing.png");
    const haul::Canvas rewarded = haul::Canvas::readPng(shots + "/rewarded.png");
    EXPECT_NE(playing.pixel(playing.width() / 2, playing.height() / 8),
              rewarded.pixel(rewarded.width() / 2, rewarded.height() / 8));
}

}  // namespace
