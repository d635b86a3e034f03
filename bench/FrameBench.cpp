// The cost of one gameplay frame, logic and physics together, headless: the challenge-mode
// scene with its level started and the accelerator held down, so that the vehicle drives
// and its physics works, timed over the first 1 800 frames (30 s of play) after the start.
//
//   LevelFrame/L                   every level index: which level is the heaviest
//   ScaledFrame/level:L/copies:N   level L with N active instances of it (registered by main);
//                                  its counter box2d_ms is Box2D alone, a copy of the world
//                                  as the level started, driven with what the engine pushed to
//                                  its bodies at each of the same steps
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

/// Frames of play timed after a level's start.
constexpr int kFrames = 1800;
/// Frames between the runs of Box2D alone over what the engine's steps pushed.
constexpr int kDriveChunk = 60;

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

void LevelFrame(benchmark::State& state) {
    const int level = int(state.range(0));
    HeadlessGame game;
    game.startLevel(level);
    countWorld(state, game.engine());
    for (auto _ : state) game.engine().runFrame(kFrameSeconds);
}
// Three times 30 s of play per level: the best of the three ranks them.
BENCHMARK(LevelFrame)
    ->DenseRange(0, kLevelCount - 1)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

void ScaledFrame(benchmark::State& state) {
    const int level = int(state.range(0)), copies = int(state.range(1));
    std::unique_ptr<ScaledAssets> assets;
    if (copies > 1) assets = std::make_unique<ScaledAssets>(level, copies);
    HeadlessGame game(assets ? assets->path() : HeadlessGame::defaultAssets());
    HeadlessGame::StartTimes start = game.startLevel(level);
    state.counters["load_ms"] = start.load;
    state.counters["start_ms"] = start.frames;
    countWorld(state, game.engine());
    // Box2D alone: a copy of the world as the level starts, driven every kDriveChunk frames
    // (outside the timing) through the steps the engine took meanwhile, with what the engine
    // pushed to its bodies before each.
    auto* physics = game.engine().module<PhysicsWorld>();
    RawBox2D raw(game.engine());
    PhysicsWorld::PushLog log;
    physics->pushLog = &log;
    double rawMs = 0;
    int played = 0;
    auto drive = [&] {
        rawMs += raw.drive(log);
        log.pushes.clear();
        log.stepEnds.clear();
    };
    for (auto _ : state) {
        game.engine().runFrame(kFrameSeconds);
        if (++played % kDriveChunk == 0) {
            state.PauseTiming();
            drive();
            state.ResumeTiming();
        }
    }
    physics->pushLog = nullptr;
    drive();
    state.counters["awake"] = RawBox2D::awakeBodies(physics->box2d());
    state.counters["box2d_ms"] = played > 0 ? rawMs / played : 0.0;
    state.counters["box2d_awake"] = raw.awakeBodies();
}

}  // namespace

void registerScaledFrames(int level) {
    // 30 s of play each: the level alone best of ten (each run is a few milliseconds, which one
    // busy moment of the machine can spoil), x10 and x100 best of three, the largest one run
    // (half a minute or more by itself).
    struct Size {
        int copies, iterations, repetitions;
    };
    for (Size s : {Size{1, kFrames, 10}, Size{10, kFrames, 3}, Size{100, kFrames, 3}, Size{1000, kFrames, 1}})
        benchmark::RegisterBenchmark("ScaledFrame", ScaledFrame)
            ->Args({level, s.copies})
            ->ArgNames({"level", "copies"})
            ->Iterations(s.iterations)
            ->Repetitions(s.repetitions)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace haul::bench
