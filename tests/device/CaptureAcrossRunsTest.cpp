// The capture numbering survives a restart: two runs of the game on one data directory write
// Image 1.png, then Image 2.png.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/render/Canvas.h"

namespace {

// Two child processes run in turn on a shared data directory, each driven by a generated script
// that presses F once, and hand results back through their exit status. The script's own expect
// lines check the file name and the stored number inside the run. Only the files and preferences
// under the data directory link the runs, so the first must succeed before the second can count on
// from it. The test then reads both PNG files itself.
TEST(CaptureAcrossRuns, TheSecondRunWritesTheNextNumber) {
    const auto dir = std::filesystem::temp_directory_path() / ("haul-capture-runs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    auto run = [&](int n) {
        const auto script = dir / ("run" + std::to_string(n) + ".sim");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game opens it.
        std::ofstream(script) << "devtools on\n"
                                 "load MainMenu\n"
                                 "set ScreenShotScript.resolutionX 1\n"
                                 "frames 1\n"
                                 "press f\n"
                                 "frames 2\n"
                                 "expect screenshots.count == 1\n"
                                 "expect screenshots has \"Image "
                              << n
                              << ".png\"\n"
                                 "expect prefs.int.ImageName == "
                              << n << "\n";
        const std::string command = std::string("'") + HAUL_BINARY + "' sim --data-dir '" + (dir / "data").string() +
                                    "' '" + script.string() + "'";
        const int status = std::system(command.c_str());
        // A run ended by a signal gives -1, which can't pass for exit 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run(1), 0);
    ASSERT_EQ(run(2), 0);
    for (const char* name : {"Image 1.png", "Image 2.png"}) {
        haul::Canvas image = haul::Canvas::readPng(dir / "data" / "screenshots" / name);
        EXPECT_EQ(image.width(), 1280) << name;
        EXPECT_EQ(image.height(), 720) << name;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
