// `haul reset-progress` on a folder it must not change: the answer is no, or a game holds the
// folder's lock. Every byte of every file stays as it was, a -wal file of another time beside
// the store included (a connection opened to ask would apply it and remove it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fault/GameProcess.h"
#include "runtime/store/DataFolderLock.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace haul {
namespace {

namespace fs = std::filesystem;

using Folder = std::map<std::string, std::string>;  // file name -> bytes

Folder snapshot(const fs::path& dir) {
    Folder files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

struct Outcome {
    int status = -1;
    std::string out;
};

Outcome resetProgress(const fs::path& data, const std::string& flags, const std::string& input) {
    TempDir tmp("haul-reset");
    std::ofstream(tmp.path() / "in") << input;
    ShellResult r = runShell("timeout 20 " + std::string(HAUL_BINARY) + " reset-progress " + flags + " --data-dir " +
                             data.string() + " <" + (tmp.path() / "in").string() + " 2>&1");
    return {r.status, r.out};
}

// A store whose -wal file is a copy from earlier in the run (a backup put back), as the game
// leaves it: the file holds the later values, the -wal file older ones.
void storeWithAStaleWal(const fs::path& data) {
    const fs::path wal = data / "prefs.db-wal";
    const fs::path copy = data.parent_path() / "copied-wal";
    {
        fault::GameProcess game({.dataDir = data});
        game.send("prefs set_int coins 2843\nframes 1\n");
        ASSERT_EQ(game.ask("prefs.int.coins"), "2843");
        fs::copy_file(wal, copy);
        game.send("prefs set_int coins 4000\nframes 1\n");
        ASSERT_EQ(game.ask("prefs.int.coins"), "4000");
        game.wait();
    }
    fs::copy_file(copy, wal);
}

TEST(ResetProgress, NoLeavesEveryByteOfTheFolderAsItWas) {
    // With the game's lock file, and without one (the command's own is removed again).
    for (const bool lockFile : {true, false}) {
        SCOPED_TRACE(lockFile ? "with haul.lock" : "without haul.lock");
        TempDir tmp("haul-reset");
        const fs::path data = tmp.path() / "data";
        storeWithAStaleWal(data);
        if (!lockFile) fs::remove(data / DataFolderLock::kFileName);
        const Folder before = snapshot(data);
        ASSERT_TRUE(before.contains("prefs.db-wal"));

        const Outcome no = resetProgress(data, "", "n\n");
        EXPECT_EQ(no.status, 1) << no.out;
        EXPECT_NE(no.out.find("nothing changed"), std::string::npos) << no.out;
        EXPECT_TRUE(snapshot(data) == before) << "the folder changed";
    }
}

TEST(ResetProgress, AFolderWhoseLockIsHeldIsLeftAlone) {
    // A game holds the lock while it runs, also when it can only read the store.
    TempDir tmp("haul-reset");
    const fs::path data = tmp.path() / "data";
    storeWithAStaleWal(data);
    std::string why;
    const auto game = DataFolderLock::acquire(data, why);
    ASSERT_TRUE(game && game->held()) << why;
    const Folder before = snapshot(data);

    const Outcome r = resetProgress(data, "--yes", "");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("in use by a running game"), std::string::npos) << r.out;
    EXPECT_TRUE(snapshot(data) == before) << "the folder changed";
}

TEST(ResetProgress, AJournalWithoutItsFileIsProgressAndMovesAside) {
    TempDir tmp("haul-reset");
    const fs::path data = tmp.path() / "data";
    storeWithAStaleWal(data);
    fs::remove(data / "prefs.db");
    const Outcome r = resetProgress(data, "--yes", "");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(data / "prefs.db-wal"));
    int moved = 0;
    for (const auto& entry : fs::directory_iterator(data)) moved += entry.path().filename().string().ends_with("-wal");
    EXPECT_EQ(moved, 1);
}

}  // namespace
}  // namespace haul
