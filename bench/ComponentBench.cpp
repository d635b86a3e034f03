// The engine's own cost per component and frame: N objects, each with one trivial component
// whose Update adds one to a counter (the same work as a script node counting its frames),
// in an otherwise empty world, one frame of 1/60 s per iteration.
//
//   ComponentFrame/N   N = 1 000, 10 000 and 100 000; the table divides by N
#include <benchmark/benchmark.h>

#include <string>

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
BENCHMARK(ComponentFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->MinTime(0.2)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace haul::bench
