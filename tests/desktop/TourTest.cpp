// The headless tour that bin/play runs without a display: it plays through and writes its
// screenshots, none of them blank, each at 1280 x 720 and at 800 x 480.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "runtime/render/Canvas.h"

// Runs the built program's sim command on the demo tour as a child process, then judges it by its
// exit status and by the images left under the data folder, where the parent folder's name decides
// which size is expected.
TEST(Tour, RunsThroughAndWritesItsScreenshots) {
    auto data = std::filesystem::temp_directory_path() / ("haul-tour-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // The log goes beside the data folder, since the shell opens it before the program starts,
    // when that folder is still gone.
    std::string cmd = std::string(HAUL_BINARY) + " sim --data-dir " + data.string() + " " + HAUL_SOURCE_DIR +
                      "/assets/demo/tour.sim >" + data.string() + ".out 2>&1";
    int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << "see " << data.string() << ".out";
    int shots = 0, small = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(data / "screenshots")) {
        if (!e.is_regular_file()) continue;
        haul::Canvas c = haul::Canvas::readPng(e.path());
        bool isSmall = e.path().parent_path().filename() == "800x480";
        EXPECT_EQ(c.width(), isSmall ? 800 : 1280) << e.path();
        EXPECT_EQ(c.height(), isSmall ? 480 : 720) << e.path();
        small += isSmall;
        std::set<std::uint32_t> colours;
        // Every eighth pixel each way is enough: 14400 samples at 1280 x 720.
        for (int y = 0; y < c.height(); y += 8)
            for (int x = 0; x < c.width(); x += 8) colours.insert(c.pixel(x, y));
        EXPECT_GT(colours.size(), 8u) << e.path() << " is (almost) blank";
        ++shots;
    }
    EXPECT_GE(shots, 10);
    // shots counts both sizes, so 5 small ones need 10 in all.
    EXPECT_EQ(small * 2, shots) << "every stop is also captured at 800 x 480";
    std::filesystem::remove_all(data);
    std::filesystem::remove(data.string() + ".out");
}
