// `haul play` in a 3840 x 2160 window, under Xvfb on a screen of that size: the picture is
// drawn at the window's own size, not at a smaller one scaled up, on the menu and in a level;
// and filling the screen from a smaller window draws at the screen's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "PlayRunner.h"
#include "runtime/render/Canvas.h"

namespace {

class Play4k : public PlayRunner {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb, which bin/setup installs)";
        PlayRunner::SetUp();
    }
    std::string shot(const std::string& name) const { return (dir_ / name).string(); }
    /// The share of horizontally neighbouring pixel pairs (x even, x + 1) that differ: a
    /// picture drawn at half the size and doubled has none.
    static double finePairs(const haul::Canvas& c) {
        long differ = 0, all = 0;
        for (int y = 0; y < c.height(); y += 3)
            for (int x = 0; x + 1 < c.width(); x += 2, ++all) differ += c.pixel(x, y) != c.pixel(x + 1, y);
        return double(differ) / double(all);
    }
    static std::size_t colours(const haul::Canvas& c) {
        std::set<std::uint32_t> seen;
        for (int y = 0; y < c.height(); y += 8)
            for (int x = 0; x < c.width(); x += 8) seen.insert(c.pixel(x, y));
        return seen.size();
    }
};

TEST_F(Play4k, AWindowOfThatSizeDrawsAtIt) {
    std::filesystem::create_directories(dir_ / "config" / "haul");
    std::ofstream(dir_ / "config" / "haul" / "desktop.json")
        << R"({"window": {"fullscreen": false, "width": 3840, "height": 2160, "x": 0, "y": 0}})";
    PlayRun r = play(R"(
wait_scene MainMenu 30
expect_fullscreen no
wait 0.5
window_shot )" + shot("menu.png") +
                         std::string(kClicksToLevelOne) + R"(
wait 1
window_shot )" + shot("level.png") +
                         R"(
quit
)",
                     true, "3840x2160");
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    for (const char* name : {"menu.png", "level.png"}) {
        SCOPED_TRACE(name);
        haul::Canvas c = haul::Canvas::readPng(dir_ / name);
        EXPECT_EQ(c.width(), 3840);
        EXPECT_EQ(c.height(), 2160);
        EXPECT_GT(colours(c), 20u) << "the picture is (almost) blank";
        EXPECT_GT(finePairs(c), 0.002) << "the picture looks drawn at half the size and doubled";
    }
}

TEST_F(Play4k, FillingTheScreenDrawsAtTheScreensSize) {
    PlayRun r = play(R"(
wait_scene MainMenu 30
expect_fullscreen no
window_shot )" + shot("window.png") +
                         R"(
press F11
wait 1
expect_fullscreen yes
window_shot )" + shot("full.png") +
                         R"(
quit
)",
                     true, "3840x2160");
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    haul::Canvas window = haul::Canvas::readPng(dir_ / "window.png");
    EXPECT_LT(window.width(), 3840) << "the first start opens a window smaller than the screen";
    haul::Canvas full = haul::Canvas::readPng(dir_ / "full.png");
    EXPECT_EQ(full.width(), 3840);
    EXPECT_EQ(full.height(), 2160);
    EXPECT_GT(colours(full), 20u);
}

}  // namespace
