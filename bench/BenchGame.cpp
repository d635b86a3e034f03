#include "BenchGame.h"

#include "runtime/core/SceneLoader.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Prefs.h"
#include "runtime/store/PrefsStore.h"

namespace haul::bench {

namespace fs = std::filesystem;

fs::path HeadlessGame::defaultAssets() { return HAUL_ASSET_DIR; }

HeadlessGame::HeadlessGame(const fs::path& assetDir) : data_("haul-bench-data") {
    RunnerOptions options;
    options.script = "-";
    options.dataDir = data_.path();
    options.assetDir = assetDir;
    runner_ = std::make_unique<Runner>(options);
}

HeadlessGame::~HeadlessGame() { runner_.reset(); }

HeadlessGame::StartTimes HeadlessGame::startLevel(int index) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    Engine& e = engine();
    Prefs::store()->setInt("ChallangeMode", 1);
    Prefs::store()->setInt("EasyMode", 0);
    Prefs::store()->setInt("SelectedLevel", index);
    const auto t0 = Clock::now();
    e.loadSceneNow("GamePlay");
    const auto t1 = Clock::now();
    // The controller starts and shows the level; the level's components start a frame later.
    e.runFrame(kFrameSeconds);
    e.runFrame(kFrameSeconds);
    const auto t2 = Clock::now();
    e.input().axes["Vertical"] = 1;
    e.input().axes["Horizontal"] = 0;
    return {ms(t0, t1), ms(t1, t2)};
}

namespace {

/// The entries of `from` in `to`, except the entries named in `except`: as symbolic links, or
/// as copies where `copy` (the scene loader reads only files inside its own scene folder).
void placeEntries(const fs::path& from, const fs::path& to, std::initializer_list<const char*> except, bool copy) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        std::string name = entry.path().filename().string();
        bool skip = false;
        for (const char* e : except) skip = skip || name == e;
        if (skip) continue;
        if (copy) fs::copy(entry.path(), to / name, fs::copy_options::recursive);
        else fs::create_directory_symlink(entry.path(), to / name);
    }
}

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return nlohmann::json::parse(in, nullptr, true, true);
}

}  // namespace

ScaledAssets::ScaledAssets(int level, int copies) : dir_("haul-bench-assets") {
    if (level < 0 || level >= kLevelCount) throw std::invalid_argument("level index outside 0 to 20");
    if (copies < 1) throw std::invalid_argument("at least one copy");
    const fs::path assets = HeadlessGame::defaultAssets();
    const fs::path scenes = assets / "scenes";
    placeEntries(assets, path(), {"scenes"}, false);
    placeEntries(scenes, path() / "scenes", {"gameplay"}, true);
    placeEntries(scenes / "gameplay", path() / "scenes" / "gameplay", {"Levels.json"}, true);

    char file[32];
    std::snprintf(file, sizeof file, "levels/level%02d.json", level);
    nlohmann::json levels = readJson(scenes / "gameplay" / "Levels.json");
    nlohmann::json home = readJson(scenes / file).value("position", nlohmann::json::array({0, 0, 0}));
    const float x = home.size() > 0 ? home[0].get<float>() : 0, y = home.size() > 1 ? home[1].get<float>() : 0;

    // Every level fits in 450 by 450 units around its position: a grid of 600 keeps the
    // copies apart, on a square as near as can be.
    constexpr float kSpacing = 600;
    const int side = int(std::ceil(std::sqrt(double(copies))));
    for (int i = 1; i < copies; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Copy%04d", i);
        levels["children"].push_back({{"include", file},
                                      {"name", name},
                                      {"active", true},
                                      {"position", {x + kSpacing * float(i % side), y + kSpacing * float(i / side)}}});
    }
    std::ofstream(path() / "scenes" / "gameplay" / "Levels.json") << levels.dump(1);
    // A thousand copies of a level are far more than any scene of the game; the loader's
    // limits grow with them.
    const std::size_t times = std::size_t(copies) + 1;
    SceneLoader::limits().loadBytes = std::max(SceneLoader::kMaxLoadBytes, SceneLoader::kMaxLoadBytes / 4 * times);
    SceneLoader::limits().includes = std::max(SceneLoader::kMaxIncludes, SceneLoader::kMaxIncludes / 10 * times);
    SceneLoader::limits().objects = std::max(SceneLoader::kMaxObjects, SceneLoader::kMaxObjects / 10 * times);
}

}  // namespace haul::bench
