// Where the game opens a file of its own or the player's (the data folder's lock, the desktop
// settings, a replay), something that is not a regular file is refused with one line naming
// it: a FIFO would block the game for good, a symbolic link as the lock would lock another
// file and let two games write one store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Shell.h"
#include "support/TempDir.h"

namespace haul {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    const char* file;     // made as a FIFO (or a link), relative to the test's folder
    bool link;            // a symbolic link to a regular file in place of a FIFO
    const char* command;  // after `haul`; DATA, CONFIG and the replay FILE are in the test's folder
    const char* told;     // in what it prints
    int status;
};

// A window that cannot open (a display that does not answer) ends `haul play` once it has
// read the settings and taken the lock.
constexpr const char* kNoWindow = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:7919 ";

TEST(NotRegularFiles, AreRefusedWithOneLineAndNothingWaits) {
    const Case cases[] = {
        {"lock FIFO, sim", "data/haul.lock", false, "sim --data-dir data script.sim",
         "haul.lock is a FIFO, not a regular file", 2},
        {"lock FIFO, play", "data/haul.lock", false, "play --data-dir data", "haul.lock is a FIFO, not a regular file",
         1},
        {"lock link, sim", "data/haul.lock", true, "sim --data-dir data script.sim",
         "haul.lock is a symbolic link, not a regular file", 2},
        {"settings FIFO, play", "config/haul/desktop.json", false, "play --data-dir data",
         "desktop.json: cannot be read (it is a FIFO, not a regular file); using the default settings", 1},
        {"replay FIFO", "run.haulreplay", false, "replay run.haulreplay",
         "run.haulreplay: cannot be read: it is a FIFO, not a regular file", 2},
        {"replay FIFO, verify", "run.haulreplay", false, "replay --verify run.haulreplay",
         "run.haulreplay: cannot be read: it is a FIFO, not a regular file", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp("haul-notfile");
        const fs::path file = tmp.path() / c.file;
        fs::create_directories(file.parent_path());
        std::ofstream(tmp.path() / "script.sim") << "frames 1\n";
        if (c.link) {
            std::ofstream(tmp.path() / "elsewhere") << "";
            fs::create_symlink(tmp.path() / "elsewhere", file);
        } else {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        }
        // Bounded: a game that waits on the FIFO is ended by timeout (status 124).
        const std::string play = std::string(c.command).starts_with("play") ? kNoWindow : "";
        const ShellResult r = runShell("cd " + tmp.path().string() +
                                       " && SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (tmp.path() / "config").string() +
                                       " timeout 20 " + play + HAUL_BINARY + " " + c.command + " </dev/null 2>&1");
        EXPECT_NE(r.status, 124) << "it waited on " << c.file;
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.told), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace haul
