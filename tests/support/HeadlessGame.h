#pragma once
// The shipped game without a window, for tests that load its real scenes: an engine on the
// assets of this checkout with a fresh data directory, the headless application services and
// audio, and a scripted HTTP client; all of it undone when the object goes.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Net.h"
#include "runtime/core/Engine.h"
#include "host/headless/HeadlessApp.h"
#include "host/headless/ScriptedHttpClient.h"
#include "support/TempDir.h"

namespace haul {

inline const std::filesystem::path kShippedAssets = std::filesystem::path(HAUL_SOURCE_DIR) / "assets";

class HeadlessGame {
public:
    explicit HeadlessGame(const std::string& prefix = "haul-game")
        : data_(prefix),
          engine_(std::make_unique<Engine>(EngineConfig{kShippedAssets, data_.path(), {}})),
          app_(std::make_unique<HeadlessApp>(*engine_, data_.path())) {
        setAppServices(app_.get());
        setAudioDevice(app_.get());
        Network::setClient(&http_);
    }
    ~HeadlessGame() {
        Network::setClient(nullptr);
        setAppServices(nullptr);
        setAudioDevice(nullptr);
        app_.reset();
        engine_.reset();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Engine& engine() { return *engine_; }
    ScriptedHttpClient& http() { return http_; }

private:
    TempDir data_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessApp> app_;
    ScriptedHttpClient http_;
};

}  // namespace haul
