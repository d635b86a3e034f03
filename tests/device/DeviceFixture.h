#pragma once
// An engine with headless application services over a data directory of the test's own, and
// the simulated Java bridge at hand; the game runs as on the desktop until a test says Android.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "device/DevToolsGate.h"
#include "device/ImmersiveModeEnabler.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/JavaBridge.h"
#include "runtime/core/Engine.h"
#include "host/headless/HeadlessApp.h"
#include "host/standins/android/SimulatedJavaBridge.h"
#include "host/headless/Recorder.h"

namespace haul::test {

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("haul-device-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
        app_ = std::make_unique<HeadlessApp>(*engine_, dir_);
        setAppServices(app_.get());
        setAudioDevice(app_.get());
        bridge_ = std::make_shared<SimulatedJavaBridge>();
        ImmersiveModeEnabler::created = false;
    }
    void TearDown() override {
        Java::setBridge(nullptr);
        DevToolsGate::setEnabled(false);
        ImmersiveModeEnabler::created = false;
        engine_.reset();
        setAppServices(nullptr);
        setAudioDevice(nullptr);
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    void android(RuntimePlatform p = RuntimePlatform::Android) {
        app_->setPlatform(p);
        Java::setBridge(bridge_.get());
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine_->runFrame(dt);
    }
    const std::vector<std::string>& java() { return recorded_.java; }

    std::filesystem::path dir_;
    InstalledRecorder recorded_;  // outlives the engine, whose teardown logs
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessApp> app_;
    std::shared_ptr<SimulatedJavaBridge> bridge_;
};

}  // namespace haul::test
