// The window's analogue axes (gamepad stick and triggers, the on-screen joystick) reach the game
// on a grid of 1/128: the values a recording keeps are few, and a stick held still repeats one.
#include <gtest/gtest.h>

#include <cmath>

#include "host/desktop/InputMapper.h"

namespace haul {
namespace {

TEST(AxisGrid, ValuesGoToTheNearestStepWithTheEndsAndZeroExact) {
    struct Case {
        float live, held, expected;
    };
    const Case cases[] = {
        {0.0f, 2, 0.0f},
        {1.0f, 2, 1.0f},
        {-1.0f, 2, -1.0f},
        {1.5f, 2, 1.0f},
        {-3.0f, 2, -1.0f},
        {0.5f, 2, 0.5f},
        {0.3f, 2, 38.0f / 128},
        {-0.3f, 2, -38.0f / 128},
        {0.001f, 2, 0.0f},
        {0.999f, 2, 1.0f},
        {0.0f, 0.5f, 0.0f},
        {1.0f, 0.99f, 1.0f},
        // Within three quarters of a step of the value held: it stays.
        {0.5f + 0.7f / 128, 0.5f, 0.5f},
        {0.5f - 0.7f / 128, 0.5f, 0.5f},
        // Further: the nearest step.
        {0.5f + 0.8f / 128, 0.5f, 0.5f + 1.0f / 128},
        {0.5f + 3.2f / 128, 0.5f, 0.5f + 3.0f / 128},
    };
    for (const Case& c : cases) {
        const float got = InputMapper::onGrid(c.live, c.held);
        EXPECT_EQ(got, c.expected) << "live " << c.live << ", held " << c.held;
        EXPECT_EQ(got * InputMapper::kAxisSteps, std::round(got * InputMapper::kAxisSteps)) << "off the grid: " << got;
    }
}

TEST(AxisGrid, AStickTremblingAtTheEdgeOfAStepHoldsOneValue) {
    // Noise of a few raw units (of 32767) around the middle between two steps.
    float held = InputMapper::onGrid(0.5f + 0.5f / 128);
    const float first = held;
    for (int i = 0; i < 100; ++i) {
        const float noise = float((i * 7919) % 9 - 4) / 32767.0f;
        held = InputMapper::onGrid(0.5f + 0.5f / 128 + noise, held);
        EXPECT_EQ(held, first) << "sample " << i;
    }
}

}  // namespace
}  // namespace haul
