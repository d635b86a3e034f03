#pragma once
// `haul play` run by a play script in a folder of the test's own, under Xvfb or on SDL's
// offscreen video driver (the fixture of the window tests).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Shell.h"

namespace playtest {

struct PlayRun {
    int status = -1;
    std::string output;
};

inline bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

/// `haul play` with a play script, in a folder of the test's own: under a fresh X server
/// (xvfb-run), or on SDL's offscreen video driver; at most two minutes.
class PlayRunner : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("haul-play-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// Runs the game; its data and settings stay in the test's folder from one run to the next.
    /// The screen is larger than the window, which a first start fits to nine tenths of it.
    /// `args`: more of `haul play`'s options (`--demo-ads` for the simulated ads as a demo).
    PlayRun play(const std::string& script, bool underX, const std::string& screen = "1920x1080",
                 const std::string& args = "") {
        std::ofstream(dir_ / "script.play") << script;
        // Window tests run side by side: each looks for a free display from a number of its own,
        // so that two servers starting at once do not race for the same one.
        std::string server = std::to_string(100 + ::getpid() % 5000);
        std::string display =
            underX ? "SDL_VIDEODRIVER=x11 timeout 120 xvfb-run -a -n " + server + " -s '-screen 0 " + screen + "x24' "
                   : "SDL_VIDEODRIVER=offscreen timeout 120 ";
        std::string game = std::string(HAUL_BINARY) + " play " + args + (args.empty() ? "" : " ") + "--data-dir " +
                           (dir_ / "data").string();
        // With a window manager (openbox), which places, frames and focuses the window.
        if (underX && windowManager) game = "sh -c 'openbox >/dev/null 2>&1 & sleep 1; exec " + game + "'";
        std::string cmd = "cd " + dir_.string() +
                          " && SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (dir_ / "config").string() +
                          " HAUL_PLAY_SCRIPT=" + (dir_ / "script.play").string() + " " + display + game + " 2>&1";
        haul::ShellResult shell = haul::runShell(cmd);
        return {shell.status, std::move(shell.out)};
    }

    std::filesystem::path dir_;
    /// Runs a window manager beside the game (under X only).
    bool windowManager = false;
};

inline bool haveOpenbox() { return std::system("command -v openbox >/dev/null 2>&1") == 0; }

class PlaySmoke : public PlayRunner {
protected:
    void SetUp() override {
        if (!haveXvfb())
            GTEST_SKIP()
                << "xvfb-run is missing (Debian package xvfb, which bin/setup installs): the window smoke test is skipped";
        PlayRunner::SetUp();
    }
};

/// Under X with a window manager (openbox), as a desktop player has one.
class ManagedWindow : public PlayRunner {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb, which bin/setup installs)";
        if (!haveOpenbox()) GTEST_SKIP() << "openbox is missing (bin/setup installs it)";
        PlayRunner::SetUp();
        windowManager = true;
    }
};

/// Only the lines that are not the game's own log (the game writes its log to stderr).
inline std::string withoutGameLog(const std::string& out) {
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

/// From the main menu to the challenge mode's first level, clicked with the mouse.
inline constexpr const char* kClicksToLevelOne = R"(
wait_scene MainMenu 30
click /Canvas/Play
wait_scene ModeSelection
click /Canvas/Challenge
wait_scene ChallangeLevelSelection
click /Canvas/Levels/Level01
wait_scene GamePlay 30
)";

/// Level 1 from its start to the pump, driven with the gamepad's stick (both modes' level 0).
inline constexpr const char* kPadRouteOfLevelOne = R"(drive_to 0 140
drive_to 3 154 15
drive_to 14 160 15
drive_to 98 160
drive_to 107 163 15
drive_to 110 175 15
drive_to 110 300
)";

}  // namespace playtest

using playtest::haveOpenbox;
using playtest::haveXvfb;
using playtest::kClicksToLevelOne;
using playtest::ManagedWindow;
using playtest::PlayRun;
using playtest::PlayRunner;
using playtest::PlaySmoke;
using playtest::withoutGameLog;
