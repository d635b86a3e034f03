// The drive model on its own: steering rate, engine, brakes, grip and the turn rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "vehicle/DriveModel.h"

using namespace haul;

namespace {
constexpr float kDt = 0.02f;
const DriveModel::Tuning kTuning{};

DriveModel::Command drive(float forward, float side, float steering, DriveInput in) {
    return DriveModel::drive(kTuning, {forward, side}, steering, in, kDt);
}
}  // namespace

TEST(DriveModel, SteeringMovesAtMostSteerSpeedPerSecond) {
    struct Case {
        float current, wanted, expected;
    } cases[] = {
        {0, 1, 2.5f * kDt},                           // from centre toward full right: one step of travel
        {0, -1, -2.5f * kDt},         {0.99f, 1, 1},  // the last bit of travel, no overshoot
        {0.5f, 3, 0.5f + 2.5f * kDt},                 // the wanted value is clamped to full lock
        {0.3f, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DriveModel::steer(c.current, c.wanted, kTuning.steerSpeed, kDt), c.expected)
            << c.current << " -> " << c.wanted;
}

TEST(DriveModel, NoTurnAtAStandstill) {
    for (float steering : {-1.0f, -0.4f, 1.0f}) EXPECT_EQ(drive(0, 0, steering, {}).yawRate, 0);
}

TEST(DriveModel, TurnRateGrowsWithSpeedUntilTheCorneringLimit) {
    float slow = std::fabs(drive(2, 0, 1, {}).yawRate);
    float faster = std::fabs(drive(4, 0, 1, {}).yawRate);
    EXPECT_NEAR(faster, 2 * slow, 1e-3) << "below the limit the rate is proportional to speed";
    // At 20 units/s the tyres hold 16 units/s²: 0.8 rad/s at most.
    EXPECT_NEAR(std::fabs(drive(20, 0, 1, {}).yawRate), 0.8f * 180 / 3.14159265f, 1e-2);
    EXPECT_LT(std::fabs(drive(24, 0, 1, {}).yawRate), std::fabs(drive(20, 0, 1, {}).yawRate));
}

TEST(DriveModel, FullLockNarrowsWithSpeed) {
    // 35 degrees up to 12 units/s, falling evenly to 15 at 24, and 15 beyond; the same backing up.
    struct Case {
        float speed, degrees;
    } cases[] = {{0, 35}, {12, 35}, {18, 25}, {24, 15}, {30, 15}, {-3, 35}, {-18, 25}};
    for (const Case& c : cases) EXPECT_NEAR(DriveModel::steerLimit(kTuning, c.speed), c.degrees, 1e-4) << c.speed;
    // A vehicle tuned without a fade keeps one angle.
    DriveModel::Tuning flat;
    flat.steerFadeFrom = flat.steerFadeTo = 100;
    EXPECT_EQ(DriveModel::steerLimit(flat, 30), flat.maxSteerAngle);
    // Between the ends of the fade the turn at full lock follows the narrower wheels.
    float wheels = 25 * 3.14159265f / 180;
    EXPECT_NEAR(std::fabs(drive(18, 0, 0.2f, {}).yawRate) * 3.14159265f / 180,
                18 * std::tan(0.2f * wheels) / kTuning.wheelBase, 1e-3);
}

TEST(DriveModel, RightSteeringTurnsClockwiseForwardAndTheOtherWayReversing) {
    EXPECT_LT(drive(10, 0, 1, {}).yawRate, 0);
    EXPECT_GT(drive(-5, 0, 1, {}).yawRate, 0);
    EXPECT_GT(drive(10, 0, -1, {}).yawRate, 0);
}

TEST(DriveModel, GripTakesItsShareOfTheSlideEachStep) {
    DriveModel::Command c = drive(10, 2, 0, {});
    EXPECT_NEAR(c.sideAcceleration * kDt, -kTuning.grip * 2, 1e-5);
}

TEST(DriveModel, EngineBrakesAndReverse) {
    struct Case {
        const char* what;
        float speed;
        DriveInput in;
        float expected;
    } cases[] = {
        {"full throttle from rest", 0, {1, 0, 0}, kTuning.acceleration},
        {"no pull at top speed", kTuning.maxSpeed, {1, 0, 0}, 0},
        {"half throttle", 0, {0.5f, 0, 0}, kTuning.acceleration / 2},
        {"brake at speed", 10, {1, 0, 1}, -kTuning.brakeDeceleration},
        {"brake never reverses", 0.1f, {0, 0, 1}, -0.1f / kDt},
        {"brake while rolling back", -3, {0, 0, 1}, kTuning.brakeDeceleration},
        {"reverse pedal at speed brakes", 10, {-1, 0, 0}, -kTuning.brakeDeceleration},
        {"reverse from rest", 0, {-1, 0, 0}, -kTuning.acceleration},
        {"no pull at reverse top speed", -kTuning.maxReverseSpeed, {-1, 0, 0}, 0},
        {"throttle while rolling back brakes", -3, {1, 0, 0}, kTuning.brakeDeceleration},
        {"coasting", 10, {0, 0, 0}, -kTuning.coastDeceleration},
        {"standing still stays still", 0, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(drive(c.speed, 0, 0, c.in).forwardAcceleration, c.expected, 1e-3) << c.what;
}

TEST(DriveModel, InertiaOfBoxesAboutTheirCentreOfMass) {
    // One 2 x 4.5 box: m (w² + h²) / 12.
    EXPECT_NEAR(DriveModel::inertia(1500, {{{2, 4.5f}, {0, 0}}}), 1500 * (4 + 20.25f) / 12, 1e-2);
    // Two unit squares 2 apart, each of mass 1: (1 + 1) / 12 of its own plus 1 × 1² for the offset.
    EXPECT_NEAR(DriveModel::inertia(2, {{{1, 1}, {-1, 0}}, {{1, 1}, {1, 0}}}), 2 * (1.0f / 6 + 1), 1e-4);
    EXPECT_EQ(DriveModel::inertia(5, {}), 0);
}
