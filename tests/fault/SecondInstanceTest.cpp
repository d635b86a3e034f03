// A second game on a data folder that a running game uses, for real: it is refused before it
// opens the store (`haul play` exits 1, `haul sim` exits 2, both naming the folder), and every
// write of the first goes in. The temporary data folders of killed runs are cleared by the
// next run, those of live runs are left alone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameProcess.h"
#include "runtime/store/DataFolderLock.h"
#include "runtime/store/PrefsStore.h"

namespace haul::fault {
namespace {

namespace fs = std::filesystem;

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST(SecondInstance, IsRefusedOnAFolderInUseAndNoWriteOfTheFirstIsLost) {
    TempDir tmp("haul-fault");
    const fs::path data = tmp.path() / "data";
    GameProcess first({.dataDir = data});
    first.send("prefs set_int coins 4000\nframes 1\n");
    ASSERT_EQ(first.ask("prefs.int.coins"), "4000");

    const fs::path script = tmp.path() / "second.sim";
    std::ofstream(script) << "prefs set_int coins 1\nprefs set_string second yes\nframes 3\n";
    struct Case {
        bool play;
        int status;
    };
    for (const Case c : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(c.play ? "haul play" : "haul sim");
        // The second game needs a window to get as far as the data folder; a dummy one does.
        if (c.play) ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        GameProcess second({.dataDir = data, .script = c.play ? fs::path() : script, .play = c.play});
        const int status = second.wait(std::chrono::seconds(20));
        ::unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(exitCode(status), c.status) << describeStatus(status) << ": " << second.errorOutput();
        EXPECT_NE(second.errorOutput().find("the data folder " + data.string() + " is in use"), std::string::npos)
            << second.errorOutput();
    }

    first.send("prefs set_int coins 4100\nframes 1\n");
    ASSERT_EQ(first.ask("prefs.int.coins"), "4100");
    const int status = first.wait();
    ASSERT_EQ(exitCode(status), 0) << describeStatus(status) << ": " << first.errorOutput();
    const auto store = PrefsStore::open(data / "prefs.db");
    EXPECT_EQ(store->getInt("coins"), 4100);
    EXPECT_FALSE(store->hasKey("second"));

    // Once the first has gone, the folder is free again.
    GameProcess third({.dataDir = data, .script = script});
    EXPECT_EQ(exitCode(third.wait()), 0) << third.errorOutput();
}

TEST(SecondInstance, AKilledRunsTemporaryFolderIsClearedByTheNextRun) {
    const fs::path temp = fs::temp_directory_path();
    auto makeFolder = [&](bool locked) {
        std::string name = (temp / "haul-sim-XXXXXX").string();
        EXPECT_TRUE(mkdtemp(name.data()));
        std::ofstream(fs::path(name) / "prefs.db") << "left over";
        if (locked) {
            std::string why;
            EXPECT_TRUE(DataFolderLock::acquire(name, why));  // taken, then let go: the run died
        }
        return fs::path(name);
    };
    const fs::path abandoned = makeFolder(true);
    const fs::path live = makeFolder(false);
    std::string why;
    const auto liveLock = DataFolderLock::acquire(live, why);
    ASSERT_TRUE(liveLock && liveLock->held());
    const fs::path starting = makeFolder(false);  // no lock file yet, just made

    TempDir tmp("haul-fault");
    const fs::path script = tmp.path() / "run.sim";
    std::ofstream(script) << "frames 1\n";
    const std::string command = std::string(HAUL_BINARY) + " sim " + script.string();
    ASSERT_EQ(std::system(command.c_str()), 0);

    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(live / "prefs.db"));
    EXPECT_TRUE(fs::exists(starting / "prefs.db"));
    std::error_code ec;
    fs::remove_all(live, ec);
    fs::remove_all(starting, ec);
    fs::remove_all(abandoned, ec);
}

}  // namespace
}  // namespace haul::fault
