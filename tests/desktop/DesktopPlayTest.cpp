// Desktop play in the real window under Xvfb, driven by play scripts through SDL's event
// queue and SDL's virtual gamepad: fullscreen and back, remembered; a gamepad that walks the
// menus and finishes level 1; the keyboard alone through every menu, the pause panel and the
// options screen; a key rebound in the options screen that drives after a restart; focus loss
// and minimising that freeze the game's clock and write nothing; touch controls that hide
// while keys drive. Each test looks
// at the window's pictures as well (kept under the test's folder while it runs).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "PlayRunner.h"
#include "runtime/render/Canvas.h"

namespace {

class DesktopPlay : public PlayRunner {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb, which bin/setup installs)";
        PlayRunner::SetUp();
    }
    std::filesystem::path configFile() const { return dir_ / "config" / "haul" / "desktop.json"; }
    nlohmann::json config() const {
        std::ifstream in(configFile());
        return nlohmann::json::parse(in, nullptr, false);
    }
    /// Plays under a 1920 x 1080 virtual screen and expects a clean end; the walks meet the
    /// simulated ads as a demo shows them.
    void playOk(const std::string& script) {
        PlayRun r = play(script, true, "1920x1080", "--demo-ads");
        ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    }
    std::string shot(const std::string& name) const { return (dir_ / name).string(); }
    /// Distinct colours of a picture, sampled.
    static std::size_t colours(const haul::Canvas& c) {
        std::set<std::uint32_t> seen;
        for (int y = 0; y < c.height(); y += 8)
            for (int x = 0; x < c.width(); x += 8) seen.insert(c.pixel(x, y));
        return seen.size();
    }
};

// To the challenge mode's first level from the main menu with the keyboard alone.
const char* kKeysToLevelOne = R"(
wait_scene MainMenu 30
wait 0.5
press Tab
wait 0.2
expect_focused /Canvas/Play
press return
wait_scene ModeSelection
wait 0.3
expect_focused /Canvas/Easy
press right
wait 0.1
expect_focused /Canvas/Challenge
press return
wait_scene ChallangeLevelSelection
wait 0.3
expect_focused /Canvas/Levels/Level01
press return
wait_scene GamePlay 30
wait 1
)";

// From Play on the main menu to the settings popup, where the focus is on its Options button.
const char* kKeysToSettings = R"(press down
press down
press down
press down
press left
press left
expect_focused /Canvas/Settings
press return
wait_active /Canvas/SettingsPopUp
wait 0.3
expect_focused /Canvas/SettingsPopUp/Options)";

}  // namespace

TEST_F(DesktopPlay, F11FillsTheScreenAndBackAndTheChoiceIsRemembered) {
    playOk(R"(
wait_scene MainMenu 30
expect_fullscreen no
window_shot )" +
           shot("window.png") + R"(
press F11
wait 1
expect_fullscreen yes
window_shot )" +
           shot("full.png") + R"(
quit
)");
    EXPECT_EQ(haul::Canvas::readPng(dir_ / "window.png").width(), 1280);
    haul::Canvas full = haul::Canvas::readPng(dir_ / "full.png");
    EXPECT_EQ(full.width(), 1920) << "the picture is drawn at the size of the screen";
    EXPECT_GT(colours(full), 20u);
    EXPECT_EQ(config()["window"]["fullscreen"], true);

    // Restarted: fullscreen again; Alt+Enter goes back to the window at its place (moved in
    // the file meanwhile).
    nlohmann::json moved = config();
    moved["window"]["x"] = 40;
    moved["window"]["y"] = 30;
    moved["window"]["width"] = 960;
    moved["window"]["height"] = 540;
    std::ofstream(configFile()) << moved.dump(2);
    playOk(R"(
wait_scene MainMenu 30
expect_fullscreen yes
key "Left Alt" down
press return
key "Left Alt" up
wait 1
expect_fullscreen no
expect_scene MainMenu
quit
)");
    EXPECT_EQ(config()["window"]["fullscreen"], false);
    EXPECT_EQ(config()["window"]["width"], 960);
    EXPECT_EQ(config()["window"]["height"], 540);
    EXPECT_EQ(config()["window"]["x"], 40);
    EXPECT_EQ(config()["window"]["y"], 30);
}

TEST_F(DesktopPlay, AVirtualGamepadWalksTheMenusAndFinishesLevelOne) {
    playOk(R"(
wait_scene MainMenu 30
pad_attach
wait 1
pad_press a
wait 0.2
expect_focused /Canvas/Play
pad_press a
wait_scene ModeSelection
wait 0.3
pad_press dpright
wait 0.2
pad_press dpright
wait 0.2
expect_focused /Canvas/Challenge
window_shot )" +
           shot("mode.png") + R"(
pad_press b
wait_scene MainMenu
wait 0.3
pad_press a
wait_scene ModeSelection
wait 0.3
pad_press dpright
wait 0.2
expect_focused /Canvas/Challenge
pad_press a
wait_scene ChallangeLevelSelection
wait 0.5
expect_focused /Canvas/Levels/Level01
pad_press a
wait_scene GamePlay 30
wait 1.5
expect_drawn /Canvas/DriveControls/Controls no
)" + playtest::kPadRouteOfLevelOne +
           R"(window_shot )" + shot("arrived.png") + R"(
wait_active /Canvas/NextCarPanel 20
dismiss_ad 8
wait 0.5
window_shot )" +
           shot("showcase.png") + R"(
expect_focused /Canvas/NextCarPanel/NextLevel
pad_press dpdown
pad_press dpright
expect_focused /Canvas/NextCarPanel/MainMenu
pad_press a
wait_scene MainMenu 30
quit
)");
    haul::Canvas mode = haul::Canvas::readPng(dir_ / "mode.png");
    EXPECT_EQ(mode.pixel(690 - 3, 340), 0xffd940ffu) << "the focus ring left of Challenge mode";
    // On the results, the pad's prompt names the replay's button too and ends left of
    // "Watch replay", at the bottom right of the centre.
    haul::Canvas showcase = haul::Canvas::readPng(dir_ / "showcase.png");
    int promptText = 0;
    for (int y = 688; y < 710; ++y)
        for (int x = 304; x < 832; ++x) promptText += (showcase.pixel(x, y) >> 24) > 200;
    EXPECT_GT(promptText, 40) << "the prompt's words left of the button";
    const std::uint32_t button = showcase.pixel(849, 693);
    EXPECT_GT(int((button >> 8) & 0xff), int(button >> 24) + 60)
        << "the Watch replay button, blue, right of the prompt";

    // The level is booked in the saved progress: the next level is unlocked.
    std::ofstream(dir_ / "check.sim") << "expect prefs.int.unLockLevels == 1\nexpect prefs.float.CompTime_Lev_1 > 10\n";
    std::string cmd = std::string(HAUL_BINARY) + " sim --data-dir " + (dir_ / "data").string() + " " +
                      (dir_ / "check.sim").string() + " >" + (dir_ / "check.out").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir_ / "check.out");
}

TEST_F(DesktopPlay, TheKeyboardAloneWalksEveryMenuPausesAndResumes) {
    playOk(std::string(kKeysToLevelOne) + R"(
expect_drawn /Canvas/HUD/PauseButton yes
press escape
wait_active /Canvas/PausePanel 10
dismiss_ad 5
wait 0.3
expect_focused /Canvas/PausePanel/Resume
window_shot )" +
           shot("paused.png") + R"(
press escape
wait 0.5
expect_drawn /Canvas/PausePanel no
press escape
wait_active /Canvas/PausePanel 10
dismiss_ad 5
wait 0.3
press down
press down
expect_focused /Canvas/PausePanel/MainMenu
press return
wait_scene MainMenu 30
dismiss_ad 5
wait 0.5
expect_focused /Canvas/Play
)" + kKeysToSettings +
           R"(
press up
expect_focused /Canvas/SettingsPopUp/MusicSwitch
press up
expect_focused /Canvas/SettingsPopUp/SoundSwitch
press down
press down
expect_focused /Canvas/SettingsPopUp/Close
press left
expect_focused /Canvas/SettingsPopUp/Options
press return
wait 0.3
window_shot )" +
           shot("options.png") + R"(
press escape
wait 0.3
expect_focused /Canvas/SettingsPopUp/Options
press right
press return
wait 0.3
expect_drawn /Canvas/SettingsPopUp no
expect_focused /Canvas/Settings
quit
)");
    haul::Canvas paused = haul::Canvas::readPng(dir_ / "paused.png");
    EXPECT_GT(colours(paused), 20u);
    haul::Canvas options = haul::Canvas::readPng(dir_ / "options.png");
    EXPECT_GT(colours(options), 8u);
}

TEST_F(DesktopPlay, AKeyReboundInTheOptionsDrivesAfterARestart) {
    playOk(std::string(R"(
wait_scene MainMenu 30
wait 0.5
press Tab
expect_focused /Canvas/Play
)") + kKeysToSettings +
           R"(
press return
wait 0.2
press down
press down
press down
press down
press down
press down
press return
press k
wait 0.2
window_shot )" +
           shot("rebound.png") + R"(
press escape
wait 0.2
quit
)");
    ASSERT_TRUE(config().is_object()) << "no settings file at " << configFile();
    EXPECT_EQ(config()["keys"]["throttle"], nlohmann::json::array({"K", "Up"})) << "K in W's place, Up kept";

    playOk(std::string(kKeysToLevelOne) + R"(
mark
key w down
wait 1.5
key w up
expect_still 0.5
mark
key k down
wait 2
key k up
expect_moved 5
quit
)");
}

TEST_F(DesktopPlay, LosingFocusFreezesTheClockBehindAPausedOverlay) {
    playOk(std::string(kKeysToLevelOne) + R"(
key w down
wait 1
key w up
focus lost
wait 0.3
mark_clock
mark
wait 2
window_shot )" +
           shot("frozen.png") + R"(
expect_clock still
expect_still 0.01
expect_drawn /Canvas/PausePanel no
focus gained
wait 0.5
expect_clock moving
focus minimised
wait 0.3
mark_clock
wait 1
expect_clock still
focus restored
wait 0.5
expect_clock moving
quit
)");
    haul::Canvas frozen = haul::Canvas::readPng(dir_ / "frozen.png");
    // The overlay darkens the whole picture, and its word stands in the middle in white.
    int white = 0;
    for (int x = 500; x < 780; ++x) white += frozen.pixel(x, 340) == 0xffffffffu;
    EXPECT_GT(white, 10) << "the \"Paused\" word";
}

TEST_F(DesktopPlay, TouchControlsHideWhileKeysDriveAndComeBackWithTheMouse) {
    playOk(std::string(playtest::kClicksToLevelOne) + R"(
wait 0.5
expect_drawn /Canvas/DriveControls/Controls yes
expect_drawn /Canvas/HUD/SchemeButtons yes
key up down
wait 0.3
expect_drawn /Canvas/DriveControls/Controls no
expect_drawn /Canvas/HUD/SchemeButtons no
window_shot )" +
           shot("keys.png") + R"(
key up up
click /Canvas/HUD/ObjectiveButton
wait 0.3
expect_drawn /Canvas/DriveControls/Controls yes
quit
)");
}
