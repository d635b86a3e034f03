// The truck on the real physics world: top speed, brakes, reverse, grip and steering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "VehicleFixture.h"

using namespace haul;
using haul::test::VehicleYard;

namespace {
// Size of the shorter turn between two headings, at most 180: from 10 to 350 is 20, and a turn of
// 200 reads as 160.
float turnedSince(float from, float to) { return std::fabs(std::remainder(to - from, 360.0f)); }
}  // namespace

TEST_F(VehicleYard, FullThrottleReachesATopSpeedOfTwentyToTwentyFive) {
    engine_->keyDown("up");
    seconds(12);
    EXPECT_GT(vehicle().speed, 21);
    EXPECT_LE(vehicle().speed, 24.1f);
    EXPECT_NEAR(truck().transform().position().x, 0, 0.01) << "straight on without steering";
}

TEST_F(VehicleYard, BrakeStopsWithoutReversing) {
    // Drives with the letter key where other tests use the arrow, so both bindings are covered.
    engine_->keyDown("w");
    seconds(4);
    float at = vehicle().speed;
    ASSERT_GT(at, 15);
    engine_->keyUp("w");
    engine_->keyDown("space");
    seconds(1.5);
    // Uses the body's whole velocity, so a sideways slide would count as well.
    EXPECT_NEAR(body().velocity.length(), 0, 0.05);
    float y = truck().transform().position().y;
    seconds(1);
    EXPECT_NEAR(truck().transform().position().y, y, 0.01) << "held brake keeps it standing";
}

TEST_F(VehicleYard, ReversePedalBrakesThenReversesUpToReverseTopSpeed) {
    engine_->keyDown("up");
    seconds(2);
    engine_->keyUp("up");
    engine_->keyDown("down");
    // The same key first brakes and later reverses; 0.4 seconds is short enough to catch the
    // braking part.
    seconds(0.4);
    EXPECT_GT(vehicle().speed, 0) << "still rolling forward while braking";
    seconds(6);
    EXPECT_LT(vehicle().speed, -5);
    EXPECT_GE(vehicle().speed, -7.05f);
}

TEST_F(VehicleYard, NoTurningOnTheSpot) {
    axis("Horizontal", 1);
    // Full steering with no throttle: the heading must depend on the truck rolling.
    seconds(2);
    EXPECT_LT(std::fabs(truck().transform().angleZ()), 0.1f);
    EXPECT_LT(body().velocity.length(), 0.01f);
}

TEST_F(VehicleYard, FullSteeringAtSpeedTurnsWithoutSliding) {
    engine_->keyDown("up");
    seconds(4);
    ASSERT_GT(vehicle().speed, 18);
    float heading = truck().transform().angleZ();
    axis("Horizontal", 1);
    float worstSlide = 0;
    for (int i = 0; i < 3 * 60; ++i) {
        frames(1);
        // Sampled every frame, since a slide in mid-turn could be over by the end.
        worstSlide = std::max(worstSlide, std::fabs(vehicle().sideSpeed));
    }
    EXPECT_LT(worstSlide, 1.0f) << "units/s sideways: the tyres grip";
    EXPECT_GT(turnedSince(heading, truck().transform().angleZ()), 90) << "three seconds of full lock turn it round";
    EXPECT_LT(truck().transform().angleZ(), heading) << "right is clockwise";
}

TEST_F(VehicleYard, SteeringTakesTimeToReachFullLock) {
    engine_->keyDown("up");
    seconds(1);
    axis("Horizontal", 1);
    frames(3);  // about three physics steps
    EXPECT_GT(vehicle().steering, 0);
    // Bounded on both sides: steering has begun but has not jumped to the full input of 1.
    EXPECT_LT(vehicle().steering, 0.2f);
    seconds(1);
    // A further second must end on exactly 1, so the build-up stops at the input.
    EXPECT_FLOAT_EQ(vehicle().steering, 1);
}

TEST_F(VehicleYard, NoInputWhenInputIsOff) {
    // Switched off before the key goes down, so no frame sees the throttle with input still on.
    vehicle().acceptInput = false;
    engine_->keyDown("up");
    seconds(1);
    EXPECT_LT(body().velocity.length(), 0.01f);
}
