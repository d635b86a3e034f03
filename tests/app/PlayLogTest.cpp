// `haul play` under Xvfb keeps its log in the data folder: the terminal shows no plain log
// lines and nothing ALSA prints while SDL probes for a sound device (with sound on ALSA and,
// on a machine without a sound card, plenty of it); the file has both. With --verbose the
// terminal has the whole log. Skipped where xvfb-run is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(PlayLog, TheTerminalGetsWarningsAndErrorsAndTheFileEverything) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb, which bin/setup installs)";
    for (bool verbose : {false, true}) {
        haul::TempDir dir("haul-play-log");
        std::ofstream(dir.path() / "s.play") << "wait_scene MainMenu 30\nquit\n";
        const std::string cmd = "cd " + dir.path().string() + " && SDL_AUDIODRIVER=alsa HAUL_PLAY_SCRIPT=s.play " +
                                "timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' " + HAUL_BINARY +
                                " play --data-dir data" + (verbose ? " --verbose" : "") + " 2>&1 >/dev/null";
        haul::ShellResult r = haul::runShell(cmd);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string log = read(dir.path() / "data" / "haul.log");
        EXPECT_NE(log.find(" log: Initializing Ads\n"), std::string::npos) << log;
        EXPECT_NE(log.find(" haul: haul " HAUL_VERSION " plays with the assets in "), std::string::npos) << log;
        EXPECT_EQ(r.out.find("ALSA lib") != std::string::npos, verbose && log.find("ALSA lib") != std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("log: Initializing Ads") != std::string::npos, verbose) << r.out;
    }
}
