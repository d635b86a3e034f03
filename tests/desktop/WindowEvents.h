#pragma once
// An offscreen SDL window, an engine on a folder of the test's own holding one scene "S",
// its renderer and the input mapper: the fixture of the tests that feed the window's events
// in by hand. Skipped where SDL has no offscreen video.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Registry.h"
#include "runtime/core/Engine.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/Window.h"
#include "runtime/render/SceneRenderer.h"

namespace playtest {

class WindowEvents : public ::testing::Test {
protected:
    /// Opens everything on the scene (a scene file's JSON) and loads it; call from SetUp.
    void open(const std::string& scene) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        window_ = haul::Window::open(1280, 720, "test", error);
        if (!window_) GTEST_SKIP() << "no offscreen SDL video: " << error;
        dir_ =
            std::filesystem::temp_directory_path() / ("haul-events-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
        engine_ = std::make_unique<haul::Engine>(haul::EngineConfig{dir_, dir_, {}});
        renderer_ = std::make_unique<haul::SceneRenderer>(dir_);
        input_ = std::make_unique<haul::InputMapper>(*engine_, *renderer_, *window_);
        std::ofstream(dir_ / "scenes" / "S.json") << scene;
        engine_->loadSceneNow("S");
    }
    void TearDown() override {
        input_.reset();
        renderer_.reset();
        engine_.reset();
        window_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    /// The pings of the RuntimeProbe at the path.
    int pings(const char* probe) {
        haul::Component* p = engine_->findByPath(probe)->GetComponent(*haul::Registry::instance().find("RuntimeProbe"));
        return p->type().field("pings")->get(*p).get<int>();
    }

    std::unique_ptr<haul::Window> window_;
    std::filesystem::path dir_;
    std::unique_ptr<haul::Engine> engine_;
    std::unique_ptr<haul::SceneRenderer> renderer_;
    std::unique_ptr<haul::InputMapper> input_;
};

}  // namespace playtest
