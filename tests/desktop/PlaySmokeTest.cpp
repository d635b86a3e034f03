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

#include "PlayRunner.h"
#include "runtime/render/Canvas.h"

TEST_F(PlaySmoke, MenusToLevelZeroDriveScreenshotAndQuit) {
    // menus -> challenge mode -> level 0 -> drive -> screenshot -> quit
    PlayRun r = play(std::string(kClicksToLevelOne) + R"(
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
    EXPECT_NE(r.output.find("script.play:1: the scene NoSuchScene did not come"), std::string::npos)
        << withoutGameLog(r.output);
}
