// The game's store beside a -wal file from another time, for real: a copy of the -wal file
// taken while an earlier run played (as a backup or a sync tool takes it) comes back beside the
// store. The next run finds it, keeps the file's progress, moves the damaged files aside and
// says so once; a clean exit leaves the store's file alone in the folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace haul::fault {
namespace {

namespace fs = std::filesystem;

bool endsCleanly(GameProcess& game) {
    const int status = game.wait();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StaleWal, IsDetectedTheProgressKeptAndThePlayerToldOnce) {
    TempDir tmp("haul-fault");
    const fs::path data = tmp.path() / "data";
    const fs::path file = data / "prefs.db";
    const fs::path wal = file.string() + "-wal";
    const fs::path copy = tmp.path() / "copied-wal";
    {
        GameProcess game({.dataDir = data});
        game.send("prefs set_int coins 2843\nframes 1\n");
        ASSERT_EQ(game.ask("prefs.int.coins"), "2843");
        fs::copy_file(wal, copy);
        game.send("prefs set_int coins 4000\nprefs set_string name Ann\nframes 1\n");
        ASSERT_EQ(game.ask("prefs.int.coins"), "4000");
        ASSERT_TRUE(endsCleanly(game)) << game.errorOutput();
    }
    EXPECT_FALSE(fs::exists(wal));
    EXPECT_FALSE(fs::exists(file.string() + "-shm"));
    fs::copy_file(copy, wal);

    GameProcess game({.dataDir = data});
    game.send("frames 1\n");
    EXPECT_EQ(game.ask("prefs.int.coins"), "4000");
    EXPECT_EQ(game.ask("prefs.string.name"), "Ann");
    game.send("frames 5\n");
    const std::vector<std::string> errors = game.askList("errors");
    const auto told = std::count_if(errors.begin(), errors.end(), [&](const std::string& line) {
        return line.find(file.string() + " was damaged") != std::string::npos &&
               line.find(file.string() + ".corrupt-") != std::string::npos;
    });
    EXPECT_EQ(told, 1) << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(endsCleanly(game)) << game.errorOutput();

    // Beside the lock and the new store only the moved files: the file, its -wal file and the
    // -shm file SQLite made for it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 4u) << ::testing::PrintToString(names);
    EXPECT_EQ(names[0], "haul.lock");
    EXPECT_EQ(names[1], "prefs.db");
    const std::string aside = names[2];
    EXPECT_TRUE(aside.starts_with("prefs.db.corrupt-")) << aside;
    std::vector<std::string> expected = {"haul.lock", "prefs.db", aside, aside + "-shm", aside + "-wal"};
    if (names.size() == 4) expected.erase(expected.begin() + 3);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(fs::file_size(data / (aside + "-wal")), fs::file_size(copy));
}

}  // namespace
}  // namespace haul::fault
