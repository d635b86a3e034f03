// Every scene the build holds loads, and runs a few seconds without a broken reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Net.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Host.h"
#include "host/headless/Recorder.h"
#include "host/headless/HeadlessApp.h"
#include "host/headless/ScriptedHttpClient.h"

using namespace haul;

namespace {
// Loads each scene found in the assets folder into a fresh Host and runs it for up to two seconds,
// then searches the errors it logged for a broken reference. The names are sorted because a
// directory listing comes in no fixed order.
std::vector<std::string> sceneNames() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(HAUL_SOURCE_DIR) / "assets" / "scenes"))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

TEST(AllScenes, LoadAndRunWithoutBrokenReferences) {
    // The process id keeps test runs going on at the same time out of each other's data.
    auto data = std::filesystem::temp_directory_path() / ("haul-allscenes-" + std::to_string(::getpid()));
    for (const std::string& name : sceneNames()) {
        SCOPED_TRACE(name);
        const std::filesystem::path assets = std::filesystem::path(HAUL_SOURCE_DIR) / "assets";
        // New for each scene, so an error is reported under the scene that caused it.
        Recorder recorded;
        auto host = std::make_unique<Host>(EngineConfig{assets, data, {}}, &recorded);
        Engine& engine = host->engine();
        HeadlessApp app(engine, data);
        ScriptedHttpClient http;
        host->start({&app, &app, &http, nullptr}, {assets});
        try {
            engine.loadSceneNow(name);
        } catch (const std::exception& e) { ADD_FAILURE() << e.what(); }
        // Stops early when the scene moves on to another one, which gets its own turn.
        for (int i = 0; i < 120 && engine.activeScene() == name; ++i) engine.runFrame(1.0 / 60);
        for (const std::string& line : recorded.errors)
            EXPECT_EQ(line.find("Object reference not set"), std::string::npos) << line;
        host.reset();  // the engine goes while the services its teardown calls still stand
    }
    std::filesystem::remove_all(data);
}
