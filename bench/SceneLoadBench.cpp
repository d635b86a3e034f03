// The load of each scene of the game, from its file to the end of its first frame (the frame
// in which its components start): SceneLoad/NAME for every top-level file of assets/scenes.
// The gameplay scenes load with level index 0 of their mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "platform/Prefs.h"
#include "runtime/store/PrefsStore.h"

namespace haul::bench {

namespace {

void SceneLoad(benchmark::State& state, const std::string& scene) {
    HeadlessGame game;
    Engine& e = game.engine();
    const bool easy = scene == "EasyModePlay";
    Prefs::store()->setInt("ChallangeMode", easy ? 0 : 1);
    Prefs::store()->setInt("EasyMode", easy ? 1 : 0);
    for (auto _ : state) {
        e.loadSceneNow(scene);
        e.runFrame(kFrameSeconds);
    }
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HeadlessGame::defaultAssets() / "scenes"))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

const bool registered = [] {
    for (const std::string& name : sceneNames())
        benchmark::RegisterBenchmark(("SceneLoad/" + name).c_str(), SceneLoad, name)
            ->MinTime(0.2)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace haul::bench
