// Re-simulation is bit-exact whatever the process around it: the committed recordings verify
// in this test process (another heap layout than the runner that recorded them, with blocks
// of memory taken in between), and twice in a row, after other scenes ran.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/replay/ReplayPlayer.h"
#include "host/headless/Runner.h"

namespace haul::replay {
namespace {

ReplayPlayer::Verdict verifyHere(const Recording& r, int scramble) {
    // Memory taken and partly given back, so that the engine's objects land elsewhere.
    std::vector<std::unique_ptr<char[]>> held;
    for (int i = 0; i < scramble; ++i) held.push_back(std::make_unique<char[]>(std::size_t(24 + (i * 37) % 500)));
    for (std::size_t i = 0; i < held.size(); i += 2) held[i].reset();
    RunnerOptions o;
    o.script = "-";
    o.assetDir = HAUL_ASSET_DIR;
    Runner runner(o);
    runner.engine().loadSceneNow("MainMenu");
    runner.runFrames(3);
    ReplayPlayer player(runner.engine(), r);
    return player.verify();
}

TEST(ReplayDeterminism, CommittedRecordingsVerifyInAnyProcess) {
    const auto dir = std::filesystem::path(HAUL_SOURCE_DIR) / "tests" / "replays";
    int seen = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != kExtension) continue;
        ++seen;
        const Recording r = readFile(entry.path());
        for (int scramble : {0, 333, 2000}) {
            SCOPED_TRACE(entry.path().filename().string() + ", scramble " + std::to_string(scramble));
            ReplayPlayer::Verdict v = verifyHere(r, scramble);
            EXPECT_TRUE(v.match) << v.message;
        }
    }
    EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace haul::replay
