// The cost of one gameplay frame, logic and physics together, headless: the challenge-mode
// scene with its level started and the accelerator held down, so that the vehicle drives
// and its physics works. Every few seconds the level starts again (outside the timing), so
// that each measured frame is one of the level's first seconds of play.
//
//   LevelFrame/L                   every level index, briefly: which level is the heaviest
//   ScaledFrame/level:L/copies:N   level L with N active instances of it (registered by main);
//                                  its counter box2d_ms is Box2D alone stepping a copy of the
//                                  same bodies for the same frames
#include "FrameBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>

#include "BenchGame.h"
#include "RawBox2D.h"
#include "runtime/physics/PhysicsWorld.h"

namespace haul::bench {

namespace {

/// Frames of play before the level starts again.
constexpr int kRestartFrames = 240;

void countWorld(benchmark::State& state, Engine& engine) {
    std::set<const GameObject*> objects;
    std::size_t components = 0;
    engine.forEachLiveComponent([&](Component& c) {
        ++components;
        objects.insert(&c.gameObject());
        return true;
    });
    state.counters["components"] = double(components);
    state.counters["objects"] = double(objects.size());
}

void runFrames(benchmark::State& state, HeadlessGame& game, int level) {
    int played = 0;
    for (auto _ : state) {
        game.engine().runFrame(kFrameSeconds);
        if (++played == kRestartFrames) {
            state.PauseTiming();
            game.startLevel(level);
            played = 0;
            state.ResumeTiming();
        }
    }
}

void LevelFrame(benchmark::State& state) {
    const int level = int(state.range(0));
    HeadlessGame game;
    game.startLevel(level);
    countWorld(state, game.engine());
    runFrames(state, game, level);
}
// Three times ten seconds of play per level: the best of the three ranks them.
BENCHMARK(LevelFrame)->DenseRange(0, kLevelCount - 1)->Iterations(600)->Repetitions(3)->Unit(benchmark::kMillisecond);

void ScaledFrame(benchmark::State& state) {
    const int level = int(state.range(0)), copies = int(state.range(1));
    std::unique_ptr<ScaledAssets> assets;
    if (copies > 1) assets = std::make_unique<ScaledAssets>(level, copies);
    HeadlessGame game(assets ? assets->path() : HeadlessGame::defaultAssets());
    HeadlessGame::StartTimes start = game.startLevel(level);
    state.counters["load_ms"] = start.load;
    state.counters["start_ms"] = start.frames;
    countWorld(state, game.engine());
    runFrames(state, game, level);
    // Box2D alone on a copy of the same bodies, as they are after the measured frames.
    // Both keep their awake bodies as counters: the engine's at the end of its frames, the
    // copy's at the end of its own (coasting bodies may fall asleep in the copy).
    state.counters["awake"] = RawBox2D::awakeBodies(game.engine().module<PhysicsWorld>()->box2d());
    RawBox2D raw(game.engine());
    state.counters["box2d_ms"] = raw.bestFrameMs(std::max<int>(60, int(state.iterations())), 3);
    state.counters["box2d_awake"] = raw.awakeBodies();
}

}  // namespace

void registerScaledFrames(int level) {
    // Iterations per size: a second or so of measuring each, best of three, with the larger
    // sizes never restarting (their start is the expensive part).
    struct Size {
        int copies, iterations, repetitions;
    };
    for (Size s : {Size{1, 1200, 3}, Size{10, 600, 3}, Size{100, 120, 3}, Size{1000, 30, 3}})
        benchmark::RegisterBenchmark("ScaledFrame", ScaledFrame)
            ->Args({level, s.copies})
            ->ArgNames({"level", "copies"})
            ->Iterations(s.iterations)
            ->Repetitions(s.repetitions)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace haul::bench
