// The game on a data directory it cannot write, for real: a read-only directory (as an
// unprivileged user, since root writes anywhere) and a full disk (a file size limit). It keeps
// running and showing the player's progress, says once that progress cannot be saved, and
// saves everything pending once it can, saying so.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "common/PrefsKeys.h"
#include "runtime/store/PrefsStore.h"

namespace haul::fault {
namespace {

namespace fs = std::filesystem;

const std::string kMoney = "prefs.int." + std::string(keys::totaleEarningsAre.name);
const std::string kUnlocked = "prefs.int." + std::string(keys::unLockLevels.name);
const std::string kBestTime = "prefs.float." + keys::CompTimeKey(1);

// Earlier progress: challenge-mode levels 0 to 4 done, level 5 open.
void saveEarlierProgress(const fs::path& file) {
    const auto store = PrefsStore::open(file);
    store->setInt(keys::totaleEarningsAre.name, 4321);
    store->setInt(keys::unLockLevels.name, 5);
    store->setFloat(keys::CompTimeKey(1), 33.5f);
}

// Challenge-mode level `index` played to its finish and booked.
std::string completeLevel(int index) {
    return "prefs set_int ChallangeMode 1\n"
           "prefs set_int EasyMode 0\n"
           "prefs set_int SelectedLevel " +
           std::to_string(index) +
           "\n"
           "frame_dt 0.25\n"
           "load GamePlay\n"
           "frames 2\n"
           "spawn Goal tag=LevelComplete\n"
           "collide name=Goal\n"
           "frames 9\n";
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

long count(const std::vector<std::string>& lines, const std::string& part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

// What the file holds, read by a store of this process.
struct Saved {
    int money;
    int unlocked;
};
Saved saved(const fs::path& file) {
    const auto store = PrefsStore::open(file);
    return {store->getInt(keys::totaleEarningsAre.name), store->getInt(keys::unLockLevels.name)};
}

// Runs frames until the game's error log has a line holding `part`; the store may wait a while of
// wall time before it tries the file again.
bool framesUntilLogged(GameProcess& game, const std::string& part) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        game.send("frames 5\n");
        if (count(game.askList("errors"), part) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct Lines {
    std::string cannotSave;
    std::string savesAgain;
};
Lines linesFor(const fs::path& file) {
    return {"Prefs: progress cannot be saved to " + file.string() + " (",
            "Prefs: saving progress to " + file.string() + " works again"};
}

// Ends the game and checks that its whole run said once that progress could not be saved
// and once that saving works again.
void endsSayingEachOnce(GameProcess& game, const Lines& lines) {
    const std::vector<std::string> errorsAtEnd = game.askList("errors");
    const std::vector<std::string> logAtEnd = game.askList("log");
    const int status = game.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status) << ": " << game.errorOutput();
    EXPECT_EQ(count(errorsAtEnd, lines.cannotSave), 1) << joined(errorsAtEnd);
    // The line that saving works again goes where the player saw that it failed.
    EXPECT_EQ(count(errorsAtEnd, lines.savesAgain), 1) << joined(errorsAtEnd);
}

TEST(UnwritableData, AReadOnlyDirectoryShowsTheSavedProgressAndSavesOnceItIsWritable) {
    TempDir tmp("haul-fault");
    const fs::path data = tmp.path() / "data";
    const fs::path file = data / "prefs.db";
    saveEarlierProgress(file);
    // Only the database is left: writing in WAL mode needs its -wal and -shm files created.
    ASSERT_FALSE(fs::exists(file.string() + "-wal"));
    ASSERT_FALSE(fs::exists(file.string() + "-shm"));
    const std::string before = readBytes(file);

    std::optional<uid_t> user;
    if (geteuid() == 0) {
        if (!userCanRunTheGame(kUnprivilegedUser))
            GTEST_SKIP() << "the unprivileged user " << kUnprivilegedUser
                         << " cannot reach this build's binary or assets (a folder on the way is closed to others)";
        user = kUnprivilegedUser;
        for (const fs::path& path : {data, file}) ASSERT_EQ(chown(path.c_str(), *user, *user), 0) << path;
    }
    fs::permissions(data, fs::perms(0555));

    GameProcess game({.dataDir = data, .user = user});
    const Lines lines = linesFor(file);
    game.send("frames 1\n");
    EXPECT_EQ(game.ask(kMoney), "4321");
    EXPECT_EQ(game.ask(kUnlocked), "5");
    EXPECT_EQ(game.ask(kBestTime), "33.5");
    const std::vector<std::string> atStart = game.askList("errors");
    ASSERT_EQ(count(atStart, lines.cannotSave), 1) << joined(atStart);

    // The game plays on and books a level, in memory, with a better time (it goes to the
    // easy-mode index saved last, 0).
    game.send(completeLevel(5));
    const int money = std::stoi(game.ask(kMoney));
    EXPECT_GT(money, 4321);
    EXPECT_EQ(game.ask(kUnlocked), "6");
    const double best = std::stod(game.ask(kBestTime));
    EXPECT_LT(best, 33.5);
    game.send("frames 240\n");
    EXPECT_EQ(game.ask("scene"), "GamePlay");
    const std::vector<std::string> errors = game.askList("errors");
    EXPECT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));

    // Writable again: the pending progress is saved, and then every frame's.
    fs::permissions(data, fs::perms(0755));
    ASSERT_TRUE(framesUntilLogged(game, lines.savesAgain)) << joined(game.askList("errors"));
    Saved now = saved(file);
    EXPECT_EQ(now.money, money);
    EXPECT_EQ(now.unlocked, 6);
    game.send(completeLevel(6));
    EXPECT_EQ(game.ask(kUnlocked), "7");
    now = saved(file);
    EXPECT_EQ(now.unlocked, 7);
    EXPECT_GT(now.money, money);

    endsSayingEachOnce(game, lines);
    const auto store = PrefsStore::open(file);
    EXPECT_EQ(store->getInt(keys::unLockLevels.name), 7);
    EXPECT_EQ(store->getFloat(keys::CompTimeKey(1)), best);
}

TEST(UnwritableData, AFileMadeWritableAgainSavesThoughItsReadOnlyRunLeftAReadOnlyShm) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the game as an unprivileged user that file modes hold for";
    TempDir tmp("haul-fault");
    const fs::path data = tmp.path() / "data";
    const fs::path file = data / "prefs.db";
    const fs::path shm = file.string() + "-shm";
    saveEarlierProgress(file);
    for (const fs::path& path : {data, file})
        ASSERT_EQ(chown(path.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0) << path;

    // A run on the read-only file reads it (SQLite makes a -shm file with the file's mode).
    fs::permissions(file, fs::perms(0444));
    {
        GameProcess game({.dataDir = data, .user = kUnprivilegedUser});
        game.send("frames 1\n");
        EXPECT_EQ(game.ask(kMoney), "4321");
        game.wait();
    }
    ASSERT_TRUE(fs::exists(shm));
    ASSERT_EQ(fs::status(shm).permissions() & fs::perms::owner_write, fs::perms::none);

    // Writable again: this run saves, and nothing says it cannot.
    fs::permissions(file, fs::perms(0644));
    {
        GameProcess game({.dataDir = data, .user = kUnprivilegedUser});
        game.send("prefs set_int " + std::string(keys::totaleEarningsAre.name) + " 5000\nframes 2\n");
        EXPECT_EQ(game.ask(kMoney), "5000");
        const std::vector<std::string> errors = game.askList("errors");
        EXPECT_EQ(count(errors, "cannot be saved"), 0) << joined(errors);
        const int status = game.wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.errorOutput();
    }
    EXPECT_EQ(saved(file).money, 5000);
}

TEST(UnwritableData, AFullDiskKeepsTheGameRunningAndSavesOnceThereIsRoom) {
    TempDir tmp("haul-fault");
    const fs::path data = tmp.path() / "data";
    const fs::path file = data / "prefs.db";
    saveEarlierProgress(file);

    GameProcess game({.dataDir = data});  // SIGXFSZ as the system leaves it: the game ignores it
    const Lines lines = linesFor(file);
    game.send("frames 1\n" + completeLevel(5));
    const int savedMoney = std::stoi(game.ask(kMoney));
    ASSERT_EQ(game.ask(kUnlocked), "6");
    ASSERT_EQ(saved(file).unlocked, 6);

    // The disk fills: no file of the game can grow past its first byte.
    rlimit room{};
    ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, nullptr, &room), 0);
    rlimit full = room;
    full.rlim_cur = 1;
    ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, &full, nullptr), 0);

    game.send(completeLevel(6));
    const int money = std::stoi(game.ask(kMoney));
    EXPECT_GT(money, savedMoney);
    EXPECT_EQ(game.ask(kUnlocked), "7");
    game.send("frames 240\n");
    EXPECT_EQ(game.ask("scene"), "GamePlay");
    const std::vector<std::string> errors = game.askList("errors");
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_EQ(count(errors, lines.cannotSave), 1) << joined(errors);
    Saved now = saved(file);
    EXPECT_EQ(now.money, savedMoney);
    EXPECT_EQ(now.unlocked, 6);

    // Room again.
    ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, &room, nullptr), 0);
    ASSERT_TRUE(framesUntilLogged(game, lines.savesAgain)) << joined(game.askList("errors"));
    now = saved(file);
    EXPECT_EQ(now.money, money);
    EXPECT_EQ(now.unlocked, 7);

    endsSayingEachOnce(game, lines);
    EXPECT_EQ(PrefsStore::open(file)->getInt(keys::unLockLevels.name), 7);
}

}  // namespace
}  // namespace haul::fault
