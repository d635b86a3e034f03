// The vehicle's sound rules on their own: the engine speed through the gears and the
// throttle, the tyres' squeal by the pull of a turn or a slide, and a hit's loudness by its
// impulse.
#include <gtest/gtest.h>

#include "vehicle/VehicleSound.h"

using namespace haul;

TEST(VehicleSound, EngineSpeedClimbsEachGearAndDropsAtTheChange) {
    struct Case {
        float share, throttle, revs;
    } cases[] = {
        {0, 0, 0},           // idle
        {0, 1, 0.25f},       // revved at a standstill
        {0.15f, 0, 0.5f},    // halfway up first gear
        {0.3f, 0, 1},        // top of first
        {0.31f, 0, 0.419f},  // just into second: the revs drop
        {0.62f, 0, 1},       // top of second
        {1, 0, 1},           // top speed
        {1.5f, 2, 1},        // held to the range
        {-1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VehicleSound::engineSpeedFor(c.share, c.throttle), c.revs, 0.01f) << c.share << ", " << c.throttle;
}

TEST(VehicleSound, TyresSquealFromAHardPullOrASlide) {
    VehicleSound s;  // squealFrom 9, squealFull 16, slideFrom 1.5
    struct Case {
        float pull, slide, squeal;
    } cases[] = {{0, 0, 0},    {9, 0, 0},    {12.5f, 0, 0.5f}, {16, 0, 1},   {30, 0, 1},
                 {0, 1.5f, 0}, {0, 3, 0.5f}, {0, 6, 1},        {12.5f, 6, 1}};
    for (const Case& c : cases) EXPECT_NEAR(s.squealFor(c.pull, c.slide), c.squeal, 1e-4f) << c.pull << ", " << c.slide;
}

TEST(VehicleSound, AHitIsAsLoudAsItsImpulse) {
    VehicleSound s;  // minImpulse 2500, fullImpulse 24000
    struct Case {
        float impulse, volume;
    } cases[] = {{0, 0}, {2499, 0}, {2500, 0.25f}, {13250, 0.625f}, {24000, 1}, {100000, 1}};
    for (const Case& c : cases) EXPECT_NEAR(s.impactVolumeFor(c.impulse), c.volume, 1e-4f) << c.impulse;
}
