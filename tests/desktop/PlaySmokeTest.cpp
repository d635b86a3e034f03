// `haul play` in a real window under Xvfb, driven through its event queue by a play script
// (HAUL_PLAY_SCRIPT): the menus, the mode selection and level 0 are clicked through, the
// vehicle is driven for a few seconds, a screenshot is taken and the game quits cleanly.
// Skipped where xvfb-run is missing. The play script's own checks run on SDL's offscreen
// video driver.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "runtime/render/Canvas.h"
#include "support/Shell.h"

namespace {

struct PlayRun {
    int status = -1;
    std::string output;
};

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

/// `haul play` with a play script, in a folder of the test's own: under a fresh X server
/// (xvfb-run), or on SDL's offscreen video driver; at most two minutes.
class PlayRunner : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("haul-play-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    PlayRun play(const std::string& script, bool underX) {
        std::ofstream(dir_ / "script.play") << script;
        std::string display = underX ? "SDL_VIDEODRIVER=x11 timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' "
                                     : "SDL_VIDEODRIVER=offscreen timeout 120 ";
        std::string cmd = "cd " + dir_.string() + " && SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (dir_ / "config").string() +
                          " HAUL_PLAY_SCRIPT=" + (dir_ / "script.play").string() +
                          " " + display + HAUL_BINARY + " play --data-dir " + (dir_ / "data").string() + " 2>&1";
        haul::ShellResult shell = haul::runShell(cmd);
        return {shell.status, std::move(shell.out)};
    }

    std::filesystem::path dir_;
};

class PlaySmoke : public PlayRunner {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb, which bin/setup installs): the window smoke test is skipped";
        PlayRunner::SetUp();
    }
};

/// Only the lines that are not the game's own log (the game writes its log to stderr).
std::string withoutGameLog(const std::string& out) {
    std::string kept, line;
    for (char c : out) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.rfind("log: ", 0) != 0 && line.rfind("error: ", 0) != 0) kept += line + "\n";
        line.clear();
    }
    return kept;
}

}  // namespace

TEST_F(PlaySmoke, MenusToLevelZeroDriveScreenshotAndQuit) {
    PlayRun r = play(R"(# menus -> challenge mode -> level 0 -> drive -> screenshot -> quit
wait_scene MainMenu 30
click /Canvas/Play
wait_scene ModeSelection
click /Canvas/Challenge
wait_scene ChallangeLevelSelection
click /Canvas/Levels/Level01
wait_scene GamePlay 30
wait 1
mark
key w down
wait 3
key w up
expect_moved 5
screenshot smoke.png
wait 0.5
quit
)",
                     true);
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    auto shot = dir_ / "data" / "screenshots" / "smoke.png";
    ASSERT_TRUE(std::filesystem::exists(shot)) << withoutGameLog(r.output);
    haul::Canvas c = haul::Canvas::readPng(shot);
    EXPECT_EQ(c.width(), 1280);
    EXPECT_EQ(c.height(), 720);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < c.height(); y += 8)
        for (int x = 0; x < c.width(); x += 8) colours.insert(c.pixel(x, y));
    EXPECT_GT(colours.size(), 20u) << "the screenshot is (almost) blank";
}

TEST_F(PlayRunner, ABadScriptStopsWithTheLineNamedBeforeAnyWindow) {
    PlayRun r = play("wait_scene MainMenu\nfly away\n", false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("script.play:2: unknown step 'fly'"), std::string::npos) << r.output;
}

TEST_F(PlayRunner, AFailedStepQuitsWithStatusThree) {
    PlayRun r = play("wait_scene NoSuchScene 1\n", false);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("script.play:1: the scene NoSuchScene did not come"), std::string::npos) << withoutGameLog(r.output);
}
