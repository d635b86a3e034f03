// Easy-mode ghosts: the run that sets a level's best time is kept with its path, and the next
// attempt of that level shows it as a translucent vehicle driving that path, without changing
// the attempt (it still verifies); a slower run leaves the ghost; the setting turns it off.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "runtime/core/Engine.h"
#include "runtime/replay/ReplayFolder.h"
#include "runtime/replay/ReplayModule.h"
#include "host/headless/Runner.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace haul::replay {
namespace {

const std::filesystem::path kDrive = std::filesystem::path(HAUL_SOURCE_DIR) / "tests/replays/easy_level00.sim";

class Ghosts : public ::testing::Test {
protected:
    /// Runs a script with the window's way of recording into the data folder's replays/.
    int drive(const std::string& script, bool ghostsOn = true) {
        auto file = dir.path() / ("script" + std::to_string(runs++) + ".sim");
        std::ofstream(file) << script;
        RunnerOptions o;
        o.script = file.string();
        o.assetDir = HAUL_ASSET_DIR;
        o.dataDir = dir.path() / "data";
        Runner runner(o);
        recordInto(runner.engine(), folder(), "sim");
        if (!ghostsOn) setGhostsShown(runner.engine(), folder(), false);
        return runner.run();
    }
    std::string easyDrive() {
        std::ifstream in(kDrive);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void setGhostsShownInFolder(bool on) {
        RunnerOptions o;
        o.script = "-";
        o.assetDir = HAUL_ASSET_DIR;
        Runner runner(o);
        ASSERT_TRUE(setGhostsShown(runner.engine(), folder(), on));
    }
    std::filesystem::path folder() const { return ReplayFolder::of(dir.path() / "data"); }
    std::filesystem::path ghost() const { return folder() / "ghosts" / "easy-level-0.haulreplay"; }
    int verify(const std::filesystem::path& f) {
        std::string out;
        const int status = shell(std::string(HAUL_BINARY) + " replay --verify --quiet " + f.string() + " 2>&1", out);
        if (status != 0) ADD_FAILURE() << out;
        return status;
    }
    TempDir dir;
    int runs = 0;
};

// The start of the easy drive, watching the ghost: it faces up the street (its deeper front
// ahead of it), leaves the start with the drive and is well up the first street after five
// seconds, as the best run was.
const char* kWatch = R"(prefs set_int ChallangeMode 0
prefs set_int EasyMode 1
prefs set_int EasyModeLevel 0
load EasyModePlay
frames 2
expect /ReplayGhost.activeInHierarchy == true
expect /ReplayGhost/Front.y > 11
expect /ReplayGhost.y < 12
advance 5
expect /ReplayGhost.y > 40
expect /Levels/Level00/Truck.y < 11
expect count.MeshRenderer > 1
)";

TEST_F(Ghosts, TheBestRunBecomesTheGhostTheNextAttemptShows) {
    ASSERT_EQ(drive(easyDrive()), 0);
    ASSERT_TRUE(std::filesystem::exists(ghost()));
    const Recording best = readFile(ghost());
    EXPECT_EQ(best.end.result, "complete");
    ASSERT_GT(best.poses.size(), 1000u);
    EXPECT_NEAR(best.poses.front().y, 10, 0.5);
    EXPECT_GT(best.poses.back().y, 300);  // at the pump
    // The ghost is a verifiable recording, and the numbered recording holds no path.
    EXPECT_EQ(verify(ghost()), 0);
    const auto kept = ReplayFolder(folder()).files();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(readFile(kept[0]).poses.empty());

    // The next attempt stands still: the ghost drives off without it.
    ASSERT_EQ(drive(kWatch), 0);
    const auto after = ReplayFolder(folder()).files();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(verify(after[1]), 0);      // the ghost did not change the attempt
    EXPECT_EQ(readFile(ghost()), best);  // an abandoned run is no best
}

TEST_F(Ghosts, ASlowerRunLeavesTheGhostAndTheSettingTurnsItOff) {
    ASSERT_EQ(drive(easyDrive()), 0);
    const Recording best = readFile(ghost());
    // The same drive with a longer pause is complete, but slower: the ghost stays.
    std::string slower = easyDrive();
    slower.replace(slower.find("advance 3.5"), 11, "advance 5.5");
    ASSERT_EQ(drive(slower), 0);
    EXPECT_EQ(readFile(ghost()), best);
    ASSERT_EQ(ReplayFolder(folder()).files().size(), 2u);

    EXPECT_TRUE(ghostsShown(folder()));
    const std::string look = "prefs set_int EasyModeLevel 0\nload EasyModePlay\nframes 3\nprint /ReplayGhost.name\n";
    EXPECT_EQ(drive(look, false), 2);  // no object at /ReplayGhost: a script error
    EXPECT_FALSE(ghostsShown(folder()));
    EXPECT_EQ(drive(look), 2);  // the setting is kept
    setGhostsShownInFolder(true);
    EXPECT_EQ(drive(look), 0);
}

TEST_F(Ghosts, TurnedOffTheGhostOnScreenGoesAtOnce) {
    ASSERT_EQ(drive(easyDrive()), 0);
    RunnerOptions o;
    o.script = "-";
    o.assetDir = HAUL_ASSET_DIR;
    o.dataDir = dir.path() / "data";
    Runner runner(o);
    recordInto(runner.engine(), folder(), "sim");
    Engine& e = runner.engine();
    Prefs::SetInt("EasyMode", 1);
    Prefs::SetInt("EasyModeLevel", 0);
    e.loadSceneNow("EasyModePlay");
    runner.runFrames(5);
    GameObject* ghost = e.findByPath("ReplayGhost");
    ASSERT_TRUE(ghost && ghost->activeInHierarchy());
    ASSERT_TRUE(setGhostsShown(e, folder(), false));
    EXPECT_FALSE(ghost->activeInHierarchy());
    runner.runFrames(5);
    EXPECT_FALSE(ghost->activeInHierarchy());  // and it stays gone
    // On again: from the next attempt.
    ASSERT_TRUE(setGhostsShown(e, folder(), true));
    runner.runFrames(5);
    EXPECT_FALSE(ghost->activeInHierarchy());
    e.loadSceneNow("EasyModePlay");
    runner.runFrames(5);
    GameObject* next = e.findByPath("ReplayGhost");
    EXPECT_TRUE(next && next->activeInHierarchy());
}

TEST(ReplayRecording, AScenesFramesAreDroppedWhenNoAttemptBegins) {
    RunnerOptions o;
    o.script = "-";
    o.assetDir = HAUL_ASSET_DIR;
    Runner runner(o);
    int saved = 0;
    ReplayModule& m = ReplayModule::of(runner.engine());
    m.record({"sim", [&](Recording&&) { ++saved; }, {}, {}, {}});
    runner.engine().loadSceneNow("MainMenu");
    runner.runFrames(long(ReplayModule::kFramesBeforeAttempt));
    EXPECT_TRUE(m.open());
    runner.runFrames(1);
    EXPECT_FALSE(m.open());
    // A gameplay scene begins its attempt at its first frame and is kept however long it runs.
    runner.engine().loadSceneNow("EasyModePlay");
    runner.runFrames(long(ReplayModule::kFramesBeforeAttempt) + 10);
    EXPECT_TRUE(m.open());
    runner.engine().loadSceneNow("MainMenu");
    EXPECT_EQ(saved, 1);
}

}  // namespace
}  // namespace haul::replay
