// Re-simulating the committed recordings, as `haul replay --verify` does:
// ReplayVerify/NAME for every tests/replays/*.haulreplay, one whole verify per iteration; the
// items processed are the recording's frames, so the rate is frames per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchGame.h"
#include "runtime/replay/ReplayPlayer.h"

namespace haul::bench {

namespace {

void ReplayVerify(benchmark::State& state, const std::filesystem::path& file) {
    const replay::Recording recording = replay::readFile(file);
    for (auto _ : state) {
        HeadlessGame game;
        replay::ReplayPlayer player(game.engine(), recording);
        const replay::ReplayPlayer::Verdict v = player.verify();
        if (!v.match) state.SkipWithError(("the recording does not verify: " + v.message).c_str());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(recording.frames.size()));
}

const bool registered = [] {
    const auto dir = std::filesystem::path(HAUL_SOURCE_DIR) / "tests" / "replays";
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == replay::kExtension)
            benchmark::RegisterBenchmark(("ReplayVerify/" + entry.path().stem().string()).c_str(),
                                         [file = entry.path()](benchmark::State& s) { ReplayVerify(s, file); })
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace haul::bench
