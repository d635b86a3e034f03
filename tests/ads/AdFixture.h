/*
 * Gives each ad test an engine over a temporary directory, so that scenes and records are written
 * as plain files and then loaded through the real paths. SetUp lays out the directory first, then
 * builds the engine and the session on it, and installs the simulated SDKs before a test can load
 * a scene. A test then writes files, loads a scene, steps frames and compares what the recorder
 * collected in its log, ads and errors.
 */
#pragma once
// An engine over a directory of the test's own, with the ad layer started over its
// resources/ folder and the simulated SDKs installed; every static of the ad layer is reset
// before and after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Session.h"
#include "ads/AdInitializer.h"
#include "ads/OutboundLinks.h"
#include "ads/QTZSettings.h"
#include "runtime/core/Engine.h"
#include "host/standins/ads/AdSims.h"
#include "host/headless/Recorder.h"

namespace haul::testing {

class AdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's files.
        dir_ =
            std::filesystem::temp_directory_path() / ("haul-ads-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "resources");
        std::filesystem::copy_file(std::filesystem::path(HAUL_SOURCE_DIR) / "assets/resources/OutboundLinks.json",
                                   dir_ / "resources/OutboundLinks.json");
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
        Session::start({dir_});
        sdk::install();
        scene("Ads", R"({ "objects": [ { "name": "AdManager", "components": [ { "type": "AdInitializer" } ] } ] })");
        scene("Empty", R"({ "objects": [ { "name": "Nothing" } ] })");
    }
    void TearDown() override {
        sdk::uninstall();
        QTZSettings::setRecordFile(std::nullopt);
        OutboundLinks::setFile(std::nullopt);
        AdInitializer::resetStatics();
        // The engine goes before the directory it was built over is deleted.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    void scene(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
    }
    void record(const std::string& json) { std::ofstream(dir_ / "resources" / "QTZ Ids.json") << json; }
    void frames(int n) {
        // Sixty frames make one second of engine time, so frames(50) is about 0.83 s.
        for (int i = 0; i < n; ++i) engine_->runFrame(1.0 / 60);
    }
    std::vector<std::string>& log() { return recorded_.log; }
    std::vector<std::string>& ads() { return recorded_.ads; }
    bool logged(const std::string& line) { return std::find(log().begin(), log().end(), line) != log().end(); }

    std::filesystem::path dir_;
    InstalledRecorder recorded_;  // outlives the engine, whose teardown logs
    std::unique_ptr<Engine> engine_;
};

}  // namespace haul::testing
