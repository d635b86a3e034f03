// The engine's own cost per component and frame: N objects, each with one trivial component
// whose Update adds one to a counter (the same work as a script node counting its frames),
// in an otherwise empty world, one frame of 1/60 s per iteration.
//
//   ComponentFrame/N   N = 1 000, 10 000 and 100 000; the table divides by N
//   PlainFrame/N       the floor beside it: a plain loop over N objects on the heap, each
//                      made on its own, calling a virtual update(dt) that adds one to a counter
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"

namespace haul::bench {

namespace {

class Counter : public Component {
public:
    long frames = 0;
    void Update() override { ++frames; }
};

void ComponentFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    HeadlessGame game;
    Engine& e = game.engine();
    GameObject* root = e.createObject("Counters");
    std::vector<Counter*> counters;
    counters.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        GameObject* o = e.createObject("Counter" + std::to_string(i), root);
        counters.push_back(&o->AddComponent<Counter>());
    }
    e.runFrame(kFrameSeconds);  // they start
    for (auto _ : state) e.runFrame(kFrameSeconds);
    long total = 0;
    for (Counter* c : counters) total += c->frames;
    if (total != long(count) * (long(state.iterations()) + 1))
        state.SkipWithError("not every component updated once a frame");
    state.counters["components"] = double(count);
}
BENCHMARK(ComponentFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->MinTime(0.2)
    ->Unit(benchmark::kMicrosecond);

struct Updatable {
    virtual ~Updatable() = default;
    virtual void update(float dt) = 0;
};

// A call that is made, as the engine's walk makes one per component: neither inlined into the
// loop nor turned into a test of the type (the compiler sees every class of this file).
struct PlainCounter : Updatable {
    long frames = 0;
    float time = 0;
    [[gnu::noinline]] void update(float dt) override {
        ++frames;
        time += dt;
    }
};

// Out of line, so that the loop below cannot see which type it calls.
[[gnu::noinline]] std::unique_ptr<Updatable> makePlain() { return std::make_unique<PlainCounter>(); }

void PlainFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<Updatable>> objects;
    objects.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) objects.push_back(makePlain());
    const float dt = float(kFrameSeconds);
    for (auto _ : state) {
        for (auto& o : objects) o->update(dt);
        benchmark::ClobberMemory();
    }
    long total = 0;
    for (auto& o : objects) total += static_cast<PlainCounter&>(*o).frames;
    if (total != long(count) * long(state.iterations())) state.SkipWithError("not every object updated once a frame");
}
BENCHMARK(PlainFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->MinTime(0.2)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace haul::bench
