// The driving camera: it looks ahead the way the vehicle goes, farther and wider with speed,
// and keeps the turn ahead in the part of the screen the HUD leaves free.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/View.h"
#include "VehicleFixture.h"
#include "vehicle/VehicleCamera.h"

using namespace haul;
using haul::test::VehicleYard;

namespace {

class DrivingCamera : public VehicleYard {
protected:
    GameObject& cameraObject() { return *engine_->findByPath("DriveCamera"); }
    Vec2 camera() {
        Vec3 p = cameraObject().transform().position();
        return {p.x, p.y};
    }
    Vec2 vehicleAt() {
        Vec3 p = truck().transform().position();
        return {p.x, p.y};
    }
    float shownHeight() { return cameraObject().GetComponent<Camera>()->viewHeight; }
};

}  // namespace

TEST_F(DrivingCamera, LooksFartherAheadAndWiderTheFasterTheVehicleGoes) {
    seconds(0.5);
    Vec2 rest = camera() - vehicleAt();
    float restHeight = shownHeight();
    EXPECT_NEAR(rest.y, 5, 0.5) << "the offset ahead at rest";
    engine_->keyDown("up");
    seconds(6);
    ASSERT_GT(vehicle().speed, 18);
    Vec2 fast = camera() - vehicleAt();
    EXPECT_GT(fast.y, rest.y + 6) << "farther ahead at speed (the follow lags a little)";
    EXPECT_LE(fast.y, cameraObject().GetComponent<VehicleCamera>()->maxLookAhead + 0.5f);
    EXPECT_NEAR(fast.x, 0, 0.1);
    EXPECT_GT(shownHeight(), restHeight + 10) << "zoomed out";
    EXPECT_LE(shownHeight(), cameraObject().GetComponent<VehicleCamera>()->maxViewHeight);
}

TEST_F(DrivingCamera, LooksTheWayOfTravelAfterATurn) {
    engine_->keyDown("up");
    seconds(3);
    axis("Horizontal", 1);  // right: towards +x
    for (int i = 0; i < 600 && std::fabs(std::remainder(truck().transform().angleZ() + 90, 360.0f)) > 5; ++i) frames(1);
    axis("Horizontal", 0);
    seconds(2);
    Vec2 d = camera() - vehicleAt();
    EXPECT_GT(d.x, 8) << "heading east, the camera looks east";
    EXPECT_LT(std::fabs(d.y), 3);
}

TEST_F(DrivingCamera, KeepsTheTurnAheadInTheFreePartOfTheScreen) {
    // A junction 32 units ahead and 25 to the right: beyond the look-ahead alone, within
    // what the bounded zoom can show beside the vehicle.
    GameObject* junction = engine_->createObject("Junction");
    junction->transform().setPosition({25, 32, 0});
    junction->AddComponent<Role>().setRole(std::string(kWaypointRole));
    engine_->keyDown("up");
    seconds(1.5);
    Vec2 c = camera(), q{25, 32};
    float h = shownHeight();
    EXPECT_LT(q.y - c.y, 0.31f * h) << "under the top bar";
    EXPECT_LT(q.x - c.x, 0.46f * h) << "clear of the right-hand column of buttons";
    EXPECT_GT(vehicleAt().y - c.y, -0.27f * h) << "the vehicle above the bottom controls";
    junction->GetComponent<Role>()->setEnabled(false);
    seconds(1.5);
    EXPECT_NEAR(camera().x, vehicleAt().x, 0.5) << "with no turn ahead, straight ahead again";
}

TEST_F(DrivingCamera, KeepsTheNearestTurnUnlessAGoalIsNearer) {
    // A turn ahead to one side and a goal ahead to the other: the camera leans towards the
    // one it keeps in view. At equal distance the turn wins, whichever came first.
    struct Case {
        float goalX, goalY;
        bool goalFirst;
        bool leansToGoal;
    };
    for (Case c : {Case{-60, 40, false, false}, Case{-60, 40, true, false}, Case{-55, 40, true, true},
                   Case{-55, 40, false, true}}) {
        engine_.reset();  // a fresh yard per case
        SetUp();
        auto place = [&](const char* name, Vec3 at, std::string_view role) {
            GameObject* o = engine_->createObject(name);
            o->transform().setPosition(at);
            o->AddComponent<Role>().setRole(std::string(role));
        };
        if (c.goalFirst) place("Goal", {c.goalX, c.goalY, 0}, kTargetRole);
        place("Junction", {60, 40, 0}, kWaypointRole);
        if (!c.goalFirst) place("Goal", {c.goalX, c.goalY, 0}, kTargetRole);
        engine_->keyDown("up");
        seconds(1.5);
        const float lean = camera().x - vehicleAt().x;
        if (c.leansToGoal) EXPECT_LT(lean, -1) << "the goal at (" << c.goalX << ", " << c.goalY << ") is nearer";
        else EXPECT_GT(lean, 1) << "the turn, at the goal's distance" << (c.goalFirst ? ", the goal made first" : "");
    }
}

TEST_F(DrivingCamera, OfTurnsEquallyNearKeepsTheOneMadeFirst) {
    // Two turns ahead at the same distance, one to each side, many more far off along the
    // same line (beyond the range kept in view): whichever turn came first is kept, on
    // either side.
    for (bool rightFirst : {true, false}) {
        engine_.reset();  // a fresh yard per case
        SetUp();
        auto place = [&](const char* name, Vec3 at) {
            GameObject* o = engine_->createObject(name);
            o->transform().setPosition(at);
            o->AddComponent<Role>().setRole(std::string(kWaypointRole));
        };
        for (int i = 1; i <= 4; ++i) place("Far", {-200.0f * i, 40, 0}), place("Far", {200.0f * i, 40, 0});
        place(rightFirst ? "Right" : "Left", {rightFirst ? 30.0f : -30.0f, 40, 0});
        place(rightFirst ? "Left" : "Right", {rightFirst ? -30.0f : 30.0f, 40, 0});
        engine_->keyDown("up");
        seconds(1.5);
        const float lean = camera().x - vehicleAt().x;
        if (rightFirst) EXPECT_GT(lean, 1) << "the turn on the right, made first";
        else EXPECT_LT(lean, -1) << "the turn on the left, made first";
    }
}

TEST_F(DrivingCamera, LooksBehindWhileReversingStraightBack) {
    // Straight back the way of travel is exactly opposite the look it had.
    engine_->keyDown("down");
    seconds(4);
    ASSERT_LT(vehicle().speed, -3) << "reversing";
    Vec2 d = camera() - vehicleAt();
    EXPECT_LT(d.y, -3) << "the camera looks south, the way the vehicle goes";
    EXPECT_NEAR(d.x, 0, 0.5);
}

TEST_F(DrivingCamera, FollowsTurnsThatComeGoOrChangeWhileItFollows) {
    // A turn made ahead to the right of the vehicle at rest, while the camera already
    // follows: the camera leans towards it while it is a turn, active and there, ahead (moved
    // by itself or by a parent), and looks straight ahead otherwise.
    seconds(1);
    GameObject* junction = nullptr;
    GameObject* holder = nullptr;
    Role* role = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool leans;
    };
    const std::vector<Step> steps = {
        {"a turn made ahead",
         [&] {
             holder = engine_->createObject("Holder");
             junction = engine_->createObject("Junction", holder);
             junction->transform().setPosition({40, vehicleAt().y + 20, 0});
             role = &junction->AddComponent<Role>();
             role->setRole(std::string(kWaypointRole));
         },
         true},
        {"its role changed to one the camera does not keep", [&] { role->setRole("scenery"); }, false},
        {"a turn again", [&] { role->setRole(std::string(kWaypointRole)); }, true},
        {"its object deactivated", [&] { junction->SetActive(false); }, false},
        {"activated", [&] { junction->SetActive(true); }, true},
        {"moved behind the vehicle",
         [&] {
             junction->transform().setPosition({40, vehicleAt().y - 40, 0});
         },
         false},
        {"moved ahead again",
         [&] {
             junction->transform().setPosition({40, vehicleAt().y + 20, 0});
         },
         true},
        {"the holder moved behind",
         [&] {
             holder->transform().setLocalPosition({0, -60, 0});
         },
         false},
        {"the holder moved back",
         [&] {
             holder->transform().setLocalPosition({0, 0, 0});
         },
         true},
        {"destroyed", [&] { Component::Destroy(junction); }, false},
    };
    for (const Step& s : steps) {
        s.change();
        seconds(1.5);
        const float lean = camera().x - vehicleAt().x;
        if (s.leans) EXPECT_GT(lean, 1) << s.what;
        else EXPECT_NEAR(lean, 0, 0.5) << s.what;
    }
}

namespace {
/// From standstill to top speed: the height at rest, the widest shown and the biggest change
/// from one frame to the next.
struct Zoom {
    float rest, widest, biggestStep;
};
}  // namespace

// As the scene has it, and with a scene asking for far more zoom (a junction far off to the
// side asking for more still): from standstill to top speed the height shown grows by at
// most half, a little at a time.
class ZoomBound : public DrivingCamera, public ::testing::WithParamInterface<bool> {
protected:
    Zoom drive() {
        auto* cam = cameraObject().GetComponent<VehicleCamera>();
        if (GetParam()) {
            cam->maxViewHeight = 1000;
            cam->zoomPerSpeed = 20;
            GameObject* junction = engine_->createObject("Junction");
            junction->transform().setPosition({70, 75, 0});
            junction->AddComponent<Role>().setRole(std::string(kWaypointRole));
        }
        seconds(0.5);
        Zoom z{shownHeight(), shownHeight(), 0};
        float last = z.rest;
        engine_->keyDown("up");
        for (int i = 0; i < 9 * 60; ++i) {
            frames(1);
            z.widest = std::max(z.widest, shownHeight());
            z.biggestStep = std::max(z.biggestStep, std::fabs(shownHeight() - last));
            last = shownHeight();
        }
        return z;
    }
};

TEST_P(ZoomBound, StaysWithinHalfAgainTheHeightAtRest) {
    Zoom z = drive();
    EXPECT_GT(vehicle().speed, 20);
    EXPECT_LE(z.widest, z.rest * VehicleCamera::kMaxZoom + 1e-3f);
    EXPECT_LE(VehicleCamera::kMaxZoom, 1.5f);
    EXPECT_GT(z.widest, z.rest * 1.2f) << "it does zoom out";
    EXPECT_LT(z.biggestStep, z.rest * 0.03f) << "eased, never a jump";
}
INSTANTIATE_TEST_SUITE_P(SceneAndGreedy, ZoomBound, ::testing::Bool());
