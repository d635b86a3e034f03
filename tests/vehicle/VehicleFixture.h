#pragma once
// An engine running the vehicle pack's test yard (assets/scenes/VehicleTest.json): a truck
// facing north at the origin, an empty trailer 40 units behind it, the camera and controls.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Physics.h"
#include "runtime/core/Engine.h"
#include "vehicle/Trailer.h"
#include "vehicle/VehicleController.h"

namespace haul::test {

class VehicleYard : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineConfig{std::filesystem::path(HAUL_SOURCE_DIR) / "assets", {}, {}});
        engine_->loadSceneNow("VehicleTest");
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->runFrame(1.0 / 60);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    GameObject& truck() { return *engine_->findByPath("TestYard/Truck"); }
    VehicleController& vehicle() { return *truck().GetComponent<VehicleController>(); }
    Rigidbody& body() { return *truck().GetComponent<Rigidbody>(); }
    GameObject& trailerObject() { return *engine_->findByPath("TestYard/Trailer"); }
    Trailer& trailer() { return *trailerObject().GetComponent<Trailer>(); }
    void axis(const char* name, float v) { engine_->input().axes[name] = v; }

    std::unique_ptr<Engine> engine_;
};

}  // namespace haul::test
