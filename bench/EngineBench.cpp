// The cost of one frame of the engine with a scene of many objects, and of loading a scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/Widgets.h"
#include "runtime/Engine.h"
#include "runtime/RuntimeProbe.h"

using namespace haul;

namespace {

// The folder's name holds only the count, so another call with the same count overwrites the same
// file. The stream closes on return, so the JSON is fully written before a caller loads it.
std::filesystem::path sceneDir(int objects) {
    auto dir = std::filesystem::temp_directory_path() / ("haul-bench-" + std::to_string(objects));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream out(dir / "scenes" / "Bench.json");
    out << R"({"objects":[)";
    for (int i = 0; i < objects; ++i) {
        if (i) out << ",";
        // Neighbours stand 3 apart and triggers alternate: i = 3 gives a trigger at [9,0].
        out << R"({"name":"O)" << i << R"(","position":[)" << i * 3 << R"(,0],"components":[{"type":"RuntimeProbe"},{"type":"BoxCollider","isTrigger":)"
            << (i % 2 ? "true" : "false") << R"(},{"type":"Text","text":"x"}]})";
    }
    out << "]}";
    return dir;
}

void FrameWithObjects(benchmark::State& state) {
    auto dir = sceneDir(int(state.range(0)));
    Engine engine({dir, dir, {}});
    engine.loadSceneNow("Bench");
    // The first frame after the load stays outside the timing.
    engine.runFrame(1.0 / 60);
    for (auto _ : state) engine.runFrame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithObjects)->Arg(100)->Arg(1000);

void LoadScene(benchmark::State& state) {
    auto dir = sceneDir(int(state.range(0)));
    Engine engine({dir, dir, {}});
    // No frame runs between loads, so the timing covers loadSceneNow alone.
    for (auto _ : state) engine.loadSceneNow("Bench");
}
BENCHMARK(LoadScene)->Arg(100)->Arg(1000);

}  // namespace
