// The desktop's smaller parts: the engine's names of SDL keys, where captures go, the system
// time zone, and the runner's capture command.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "runtime/render/Canvas.h"
#include "runtime/core/Engine.h"
#include "host/desktop/DesktopApp.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/PlayScript.h"

using namespace haul;

// Checks small desktop services one by one: key names in both directions, the place and size of
// captures, and the time zone. The first two tests call the classes directly, while the capture
// command is run as a separate process of the game's binary and judged by its exit status and the
// picture it writes. The tests that write files use a temporary directory named after the process
// id, which keeps runs side by side apart.
TEST(DesktopKeys, SdlKeysGetTheEngineNames) {
    struct Case {
        int key;
        const char* name;
    };
    const Case cases[] = {{SDLK_a, "a"},
                          {SDLK_w, "w"},
                          {SDLK_h, "h"},
                          {SDLK_7, "7"},
                          {SDLK_SPACE, "space"},
                          {SDLK_ESCAPE, "escape"},
                          {SDLK_AC_BACK, "escape"},
                          {SDLK_RETURN, "return"},
                          {SDLK_UP, "up"},
                          {SDLK_LEFT, "left"},
                          {SDLK_F12, "f12"},
                          {SDLK_LSHIFT, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(InputMapper::keyName(c.key), c.name) << c.key;
        // A name leads back to a single key: "escape" gives Escape, so the back key, which shares
        // it, is left out, as is the key without a name.
        if (*c.name && c.key != SDLK_AC_BACK) EXPECT_EQ(PlayScript::keycodeOf(c.name), c.key) << c.name;
    }
    EXPECT_EQ(PlayScript::keycodeOf("shift"), 0);
}

TEST(DesktopServices, CapturesGoUnderScreenshotsUnlessGivenAPlace) {
    auto dir = std::filesystem::temp_directory_path() / ("haul-desktopapp-" + std::to_string(::getpid()));
    Engine engine({dir, dir, {}});
    DesktopApp app(engine, dir);
    EXPECT_EQ(app.captureFile("Image 1.png"), dir / "screenshots" / "Image 1.png");
    // An absolute path is taken as given; only a relative one goes under screenshots.
    EXPECT_EQ(app.captureFile("/tmp/x.png"), std::filesystem::path("/tmp/x.png"));
    EXPECT_FALSE(DesktopApp::systemTimeZone().empty());
    EXPECT_EQ(app.screenWidth(), 1280);
    EXPECT_EQ(app.screenHeight(), 720);
    std::filesystem::remove_all(dir);
}

TEST(CaptureCommand, WritesThePictureUnderTheDataDirectory) {
    auto dir = std::filesystem::temp_directory_path() / ("haul-capture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto run = [&](const std::string& script) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the command reads it.
        std::ofstream(dir / "s.sim") << script;
        std::string cmd = std::string(HAUL_BINARY) + " sim --data-dir " + (dir / "data").string() + " " +
                          (dir / "s.sim").string() + " >" + (dir / "out.txt").string() + " 2>&1";
        int st = std::system(cmd.c_str());
        // A run ended by a signal gives -1, which matches neither the 0 nor the 2 expected below.
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    ASSERT_EQ(run("load MainMenu\nframes 2\ncapture menu.png 2\n"), 0);
    Canvas c = Canvas::readPng(dir / "data" / "screenshots" / "menu.png");
    // The 2 in the script is a scale: 1280 x 720 doubled is 2560 x 1440.
    EXPECT_EQ(c.width(), 2560);
    EXPECT_EQ(c.height(), 1440);
    // A path out of the directory, an absolute path, another file type, a scale of 0 and a missing
    // name must each end with status 2.
    for (const char* bad : {"capture ../x.png", "capture /tmp/x.png", "capture x.txt", "capture x.png 0", "capture"}) {
        EXPECT_EQ(run(std::string("load MainMenu\n") + bad + "\n"), 2) << bad;
    }
    std::filesystem::remove_all(dir);
}
