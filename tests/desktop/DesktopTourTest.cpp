// Every screen and popup of the game walked in the real window under Xvfb with one device
// alone: the keyboard, or SDL's virtual gamepad. The same walk is written once, with device
// words that each device plays its own way:
//
//   @up @down @left @right   the arrows, or the d-pad
//   @ok                      Return, or A
//   @back                    Escape (the back key), or B
//   @pause                   Escape (the pause key), or Start
//   @dismiss_ad SECONDS      a full-screen ad closed with Escape, or with B
//   @drive_to X Y SECONDS    the vehicle driven there by the driving keys, or by the stick
//   @throttle on|off         W held or let go, or the right trigger
//   keys: LINE / pad: LINE   a line for that device only
//
// The walks: the main menu with its popups (free reward, exit, settings and the options
// screen), the ad test screen and one of its ads, the daily reward, the mode selection, both
// level selections and the back key on them, the vehicle selection with a purchase and the
// not-enough-cash popup; then in level 1 the objective panel, the pause panel (entered after
// its ad), three damages to the too-many-damages popup, declined to the level-failed panel,
// a restart, the route to the end and the showcase panel, from which the vehicle selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "PlayRunner.h"
#include "runtime/render/Canvas.h"

namespace {

enum class Device { Keyboard, Gamepad };

/// The walk for one device.
std::string forDevice(const std::string& walk, Device device) {
    const bool pad = device == Device::Gamepad;
    std::istringstream in(walk);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, rest;
        words >> word;
        std::getline(words, rest);
        if (word == "keys:" || word == "pad:") {
            if ((word == "pad:") == pad) out << rest << "\n";
        } else if (word == "@up" || word == "@down" || word == "@left" || word == "@right") {
            out << (pad ? "pad_press dp" : "press ") << word.substr(1) << "\n";
        } else if (word == "@ok") {
            out << (pad ? "pad_press a" : "press return") << "\n";
        } else if (word == "@back") {
            out << (pad ? "pad_press b" : "press escape") << "\n";
        } else if (word == "@pause") {
            out << (pad ? "pad_press start" : "press escape") << "\n";
        } else if (word == "@dismiss_ad") {
            out << "dismiss_ad" << rest << (pad ? " pad" : "") << "\n";
        } else if (word == "@drive_to") {
            out << "drive_to" << rest << (pad ? "" : " keys") << "\n";
        } else if (word == "@throttle") {
            const bool on = rest.find("on") != std::string::npos;
            out << (pad ? (on ? "pad_axis righttrigger 1" : "pad_axis righttrigger 0")
                        : (on ? "key w down" : "key w up"))
                << "\n";
        } else {
            out << line << "\n";
        }
    }
    return out.str();
}

// The screens and popups of the front end, from the main menu and back to it.
const char* kMenus = R"(
wait_scene MainMenu 30
pad: pad_attach
pad: wait 1
@ok
wait 0.2
expect_focused /Canvas/Play

# The ad test screen, and an interstitial from it: along the bottom row, then up.
@right
expect_focused /Canvas/Facebook
@right
@right
expect_focused /Canvas/Exit
@up
expect_focused /Canvas/AdTest
@ok
wait_scene AdsTestScene 30
wait 0.5
expect_focused /Canvas/BackToMenuAd
@down
expect_focused /Canvas/Interstitial
@ok
wait_ad 10
wait 0.5
window_shot SHOTS/ad.png
@dismiss_ad 10
wait 0.3
expect_focused /Canvas/Interstitial
@down
@down
@down
@down
@down
expect_focused /Canvas/Back
@ok
wait_scene MainMenu 30
wait 0.5
expect_focused /Canvas/Play

# The daily reward.
@down
expect_focused /Canvas/DailyReward
@ok
wait_scene TimeManagerDailyReward 30
wait 0.5
@up
expect_focused /Canvas/ClaimButton
@ok
wait 0.5
window_shot SHOTS/daily.png
@down
@down
expect_focused /Canvas/BackButton
@ok
wait_scene MainMenu 30
wait 0.5

# The free reward's dialogue, declined; the exit panel, declined.
@down
@down
expect_focused /Canvas/FreeReward
@ok
wait_active /Canvas/RewardedVideoDialogue
wait 0.3
expect_focused /Canvas/RewardedVideoDialogue/Box/Watch
@right
expect_focused /Canvas/RewardedVideoDialogue/Box/NoThanks
@ok
wait 0.3
expect_drawn /Canvas/RewardedVideoDialogue no
expect_focused /Canvas/FreeReward
@down
@right
@right
@right
expect_focused /Canvas/Exit
@ok
wait_active /Canvas/ExitPanel
wait 0.3
window_shot SHOTS/exit.png
expect_focused /Canvas/ExitPanel/Box/Yes
@right
expect_focused /Canvas/ExitPanel/Box/No
@ok
wait 0.3
expect_drawn /Canvas/ExitPanel/Box/No no
expect_focused /Canvas/Exit

# The settings popup: the music switch off and on, the options screen (the music volume one
# step down), closed.
@left
@left
@left
@left
@left
expect_focused /Canvas/Settings
@ok
wait_active /Canvas/SettingsPopUp
wait 0.3
expect_focused /Canvas/SettingsPopUp/Options
@up
expect_focused /Canvas/SettingsPopUp/MusicSwitch
@ok
wait 0.2
@ok
wait 0.2
@down
expect_focused /Canvas/SettingsPopUp/Close
@left
expect_focused /Canvas/SettingsPopUp/Options
@ok
wait 0.3
@down
@left
wait 0.2
window_shot SHOTS/options.png
@back
wait 0.3
expect_focused /Canvas/SettingsPopUp/Options
@right
expect_focused /Canvas/SettingsPopUp/Close
@ok
wait 0.3
expect_drawn /Canvas/SettingsPopUp/Close no
expect_focused /Canvas/Settings

# The easy mode's level selection, and from it the vehicle selection: a purchase, then a
# vehicle the money does not reach (up from the bottom row's middle, below the share buttons).
@right
@right
expect_focused /Canvas/MoreApps
@up
@up
@up
expect_focused /Canvas/Play
@ok
wait_scene ModeSelection 30
wait 0.3
expect_focused /Canvas/Easy
@ok
wait_scene EasyLevelSelection 30
wait 0.5
expect_focused /Canvas/Levels/Level01
@down
@down
@down
@down
@down
expect_focused /Canvas/Back
@right
expect_focused /Canvas/Vehicles
@ok
wait_scene Garage 30
wait 0.5
expect_focused /Canvas/Continue
@up
expect_focused /Canvas/Next
@ok
wait 0.3
expect_focused /Canvas/Locks/Lock1
@ok
wait_active /Canvas/PurchaseSuccess
wait 0.3
expect_focused /Canvas/PurchaseSuccess/Box/Close
@ok
wait 0.3
expect_focused /Canvas/Next
@ok
wait 0.3
expect_focused /Canvas/Locks/Lock2
@ok
wait_active /Canvas/NotEnoughCash
wait 0.3
window_shot SHOTS/cash.png
expect_focused /Canvas/NotEnoughCash/Box/Close
@ok
wait 0.3
expect_focused /Canvas/Locks/Lock2
@back
wait_scene MainMenu 30
wait 0.5

# The challenge mode's level selection, and the back key from it and the mode selection.
expect_focused /Canvas/Play
@ok
wait_scene ModeSelection 30
wait 0.3
@right
expect_focused /Canvas/Challenge
@ok
wait_scene ChallangeLevelSelection 30
wait 0.5
expect_focused /Canvas/Levels/Level01
@back
wait_scene ModeSelection 30
wait 0.3
expect_focused /Canvas/Easy
@back
wait_scene MainMenu 30
wait 0.3
expect_focused /Canvas/Play
quit
)";

// From the main menu into the challenge mode's level 1.
const char* kToLevelOne = R"(
wait_scene MainMenu 30
pad: pad_attach
pad: wait 1
@ok
wait 0.2
@ok
wait_scene ModeSelection 30
wait 0.3
@right
@ok
wait_scene ChallangeLevelSelection 30
wait 0.5
@ok
wait_scene GamePlay 30
wait 1.5
)";

// Level 1's panels and popups, and its failure.
const std::string kLevel = std::string(kToLevelOne) + R"(
# The objective panel, from the button that opens it.
keys: press Tab
keys: key "Left Shift" down
keys: press Tab
keys: press Tab
keys: press Tab
keys: press Tab
keys: key "Left Shift" up
pad: pad_press dpup
pad: pad_press dpup
pad: pad_press dpup
pad: pad_press dpup
pad: pad_press dpleft
expect_focused /Canvas/HUD/ObjectiveButton
@ok
wait_active /Canvas/ObjectivePanel
wait 0.3
expect_focused /Canvas/ObjectivePanel/Close
@ok
wait 0.5
expect_drawn /Canvas/ObjectivePanel/Close no

# The pause panel, after its ad: resumed from its Resume button, then by the pause key.
@pause
wait_active /Canvas/PausePanel 10
@dismiss_ad 5
wait 0.3
expect_focused /Canvas/PausePanel/Resume
window_shot SHOTS/paused.png
@ok
wait 0.5
expect_drawn /Canvas/PausePanel no
@pause
wait_active /Canvas/PausePanel 10
@dismiss_ad 5
wait 0.3
@pause
wait 0.5
expect_drawn /Canvas/PausePanel no

# Three props hit (driven through a bin, a road block and a bin): the too-many-damages popup, declined; the level-failed panel; a restart.
@drive_to 5.4 34 15
@drive_to -4 60 15
@drive_to -5 80 15
@drive_to 0 84 15
@drive_to 4.2 99 15
@throttle on
wait_active /Canvas/WatchVideoPanel 10
@throttle off
wait 0.3
window_shot SHOTS/damages.png
expect_focused /Canvas/WatchVideoPanel/Watch
@right
expect_focused /Canvas/WatchVideoPanel/Decline
@ok
wait_active /Canvas/LevelFailedPanel 10
wait 0.3
window_shot SHOTS/failed.png
expect_focused /Canvas/LevelFailedPanel/Restart
@ok
wait 4
expect_scene GamePlay
quit
)";

// Level 1 driven to its end: the showcase panel after its ad, and from it the vehicle
// selection.
const std::string kLevelEnd = std::string(kToLevelOne) + R"(@drive_to 0 140
@drive_to 3 154 15
@drive_to 14 160 15
@drive_to 98 160
@drive_to 107 163 15
@drive_to 110 175 15
@drive_to 110 300
wait_active /Canvas/NextCarPanel 20
@dismiss_ad 8
wait 0.5
window_shot SHOTS/showcase.png
expect_focused /Canvas/NextCarPanel/NextLevel
keys: press Tab
pad: pad_press dpdown
pad: pad_press dpleft
expect_focused /Canvas/NextCarPanel/Garage
@ok
wait_scene Garage 30
@dismiss_ad 3
wait 0.5
expect_focused /Canvas/Continue
@back
wait_scene MainMenu 30
quit
)";

class DesktopTour : public PlayRunner, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb, which bin/setup installs)";
        PlayRunner::SetUp();
    }
    /// Plays the walk for this test's device and expects a clean end.
    void walk(std::string script) {
        std::string shots = dir_.string();
        for (std::size_t at; (at = script.find("SHOTS")) != std::string::npos;) script.replace(at, 5, shots);
        PlayRun r = play(forDevice(script, GetParam()), true, "1920x1080", "--demo-ads");
        // HAUL_TOUR_SHOTS names a folder that keeps the pictures, to look at them.
        if (const char* keep = std::getenv("HAUL_TOUR_SHOTS")) {
            std::filesystem::create_directories(keep);
            for (auto& e : std::filesystem::directory_iterator(dir_))
                if (e.path().extension() == ".png")
                    std::filesystem::copy_file(
                        e.path(),
                        std::filesystem::path(keep) /
                            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 5) +
                             "-" + (GetParam() == Device::Gamepad ? "pad-" : "keys-") + e.path().filename().string()),
                        std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    }
    /// Runs a runner script on the game's data folder.
    int sim(const std::string& script) {
        std::ofstream(dir_ / "pre.sim") << script;
        std::string cmd = std::string(HAUL_BINARY) + " sim --data-dir " + (dir_ / "data").string() + " " +
                          (dir_ / "pre.sim").string() + " >" + (dir_ / "sim.out").string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    haul::Canvas shot(const char* name) const { return haul::Canvas::readPng(dir_ / name); }
};

TEST_P(DesktopTour, EveryMenuAndPopupOfTheFrontEnd) {
    // Money for one vehicle, not for the next.
    ASSERT_EQ(sim("prefs set_int totaleEarningsAre 6000\n"), 0);
    walk(kMenus);
    if (HasFatalFailure()) return;
    EXPECT_EQ(sim("expect prefs.int.CarPurchase1 == 1\nexpect prefs.int.totaleEarningsAre < 5000\n"), 0)
        << "the purchase is booked; see " << (dir_ / "sim.out");
    std::ifstream in(dir_ / "config" / "haul" / "desktop.json");
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    EXPECT_LT(config["volume"]["music"].get<double>(), 1.0) << "the options screen's music volume went down a step";
    EXPECT_EQ(config["window"]["fullscreen"], false);
    EXPECT_EQ(shot("exit.png").pixel(430 - 3, 415), 0xffd940ffu) << "the focus ring left of the exit panel's Yes";
}

TEST_P(DesktopTour, EveryPanelAndPopupOfALevelAndItsFailure) {
    walk(kLevel);
    if (HasFatalFailure()) return;
    EXPECT_EQ(sim("expect prefs.int.unLockLevels == 0\n"), 0) << "a failure books nothing; see " << (dir_ / "sim.out");
}

TEST_P(DesktopTour, LevelOneDrivenToItsEndAndTheShowcasePanel) {
    walk(kLevelEnd);
    if (HasFatalFailure()) return;
    EXPECT_EQ(sim("expect prefs.int.unLockLevels == 1\n"), 0) << "the level is booked; see " << (dir_ / "sim.out");
}

INSTANTIATE_TEST_SUITE_P(OneDevice, DesktopTour, ::testing::Values(Device::Keyboard, Device::Gamepad),
                         [](const ::testing::TestParamInfo<Device>& info) {
                             return info.param == Device::Keyboard ? std::string("Keyboard") : std::string("Gamepad");
                         });

}  // namespace
