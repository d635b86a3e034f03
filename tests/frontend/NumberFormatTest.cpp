// The roundings and number texts of the screens, and the saturating money arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "common/Money.h"
#include "frontend/NumberFormat.h"

using namespace haul;

// Checks pure functions against tables of inputs and exact results, with the cases gathered at
// ties, signs and range limits. The rounding to int and the rounding to text treat halves
// differently, so 2.5 stands in the text table to pin the other rule. Floats are compared exactly,
// since the inputs and results are chosen to allow it.
TEST(NumberFormat, RoundHalfEvenTakesTheEvenNeighbourOfAHalf) {
    struct Case {
        float in;
        int out;
    };
    for (Case c : {Case{12.5f, 12},
                   {13.5f, 14},
                   {0.5f, 0},
                   {1.5f, 2},
                   {50.0f, 50},
                   {88.8889f, 89},
                   {12.4999f, 12},
                   {-2.5f, -2},
                   {-3.5f, -4},
                   {99.5f, 100},
                   {0.0f, 0}})
        EXPECT_EQ(numfmt::RoundHalfEven(c.in), c.out) << c.in;
}

TEST(NumberFormat, FloorToIntCutsTowardsMinusInfinity) {
    struct Case {
        float in;
        int out;
    };
    // The negative case tells a floor from a plain cast: -0.5 gives -1, where a cast would give 0.
    for (Case c : {Case{88.8889f, 88}, {50.0f, 50}, {49.9999f, 49}, {-0.5f, -1}, {100.0f, 100}})
        EXPECT_EQ(numfmt::FloorToInt(c.in), c.out) << c.in;
}

// Converting a float outside the int range, or NaN, is undefined in C++, so the limits must be
// applied before the cast; NaN becomes 0.
TEST(NumberFormat, RoundingsClampOutsideTheIntRange) {
    EXPECT_EQ(numfmt::RoundHalfEven(1e12f), INT_MAX);
    EXPECT_EQ(numfmt::FloorToInt(-1e12f), INT_MIN);
    EXPECT_EQ(numfmt::RoundHalfEven(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(NumberFormat, Format00RoundsHalvesAwayFromZeroAndPadsToTwoDigits) {
    struct Case {
        float in;
        const char* out;
    };
    // The sign does not count towards the two digits, so -5 gives "-05", and -0.4 loses its sign
    // once it rounds to zero.
    for (Case c : {Case{0.0f, "00"},
                   {5.0f, "05"},
                   {15.4f, "15"},
                   {15.5f, "16"},
                   {59.6f, "60"},
                   {2.5f, "03"},
                   {99.4f, "99"},
                   {99.5f, "100"},
                   {100.0f, "100"},
                   {123456.0f, "123456"},
                   {-5.0f, "-05"},
                   {-2.5f, "-03"},
                   {-0.4f, "00"}})
        EXPECT_EQ(numfmt::Format00(c.in), c.out) << c.in;
    // The float nearest to 1e20 is 100000002004087734272, too large for a 64-bit integer, and its
    // digits are all written out.
    EXPECT_EQ(numfmt::Format00(1e20f), "100000002004087734272") << "never cuts digits";
    EXPECT_EQ(numfmt::Format00(1e14f), "100000000376832");
    EXPECT_EQ(numfmt::Format00(-4e15f), "-3999999947964416");
    EXPECT_EQ(numfmt::Format00(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(numfmt::Format00(-std::numeric_limits<float>::infinity()), "-Infinity");
}

// The old texts are shorter than, longer than or equal to the new one: "05" already is the text of
// 5, and "100" over 5 must leave no digit behind.
TEST(NumberFormat, SetFormat00WritesWhatFormat00GivesWhateverTheTextHeld) {
    const float values[] = {0.0f,  5.0f,  15.5f, 59.6f, 99.4f,
                            99.5f, -0.4f, -5.0f, 1e20f, std::numeric_limits<float>::quiet_NaN()};
    for (float v : values)
        for (const char* before : {"", "05", "16", "0", "100", "NaN", "a longer text than two"}) {
            std::string text = before;
            numfmt::SetFormat00(text, v);
            EXPECT_EQ(text, numfmt::Format00(v)) << v << " over '" << before << "'";
        }
}

TEST(NumberFormat, Format0IsPlainDecimal) {
    EXPECT_EQ(numfmt::Format0(0), "0");
    EXPECT_EQ(numfmt::Format0(5000), "5000");
    EXPECT_EQ(numfmt::Format0(-42), "-42");
    EXPECT_EQ(numfmt::Format0(INT_MAX), "2147483647");
}

TEST(NumberFormat, FloatTextIsTheShortestTextThatReadsBack) {
    EXPECT_EQ(numfmt::FloatText(0.0f), "0");
    EXPECT_EQ(numfmt::FloatText(1.0f), "1");
    EXPECT_EQ(numfmt::FloatText(0.5f), "0.5");
    // Six digits, 0.888889, would read back as the next float up, so eight are needed.
    EXPECT_EQ(numfmt::FloatText(0.8f / 0.9f), "0.88888896");
}

TEST(NumberFormat, LoadFractionDividesByPointNineAndClamps) {
    // A quotient just under 0.5 would make the floor below show 49.
    EXPECT_EQ(numfmt::LoadFraction(0.45f), 0.5f) << "exactly, so floor(p x 100) shows 50";
    EXPECT_EQ(numfmt::FloorToInt(numfmt::LoadFraction(0.45f) * 100), 50);
    EXPECT_EQ(numfmt::LoadFraction(0.9f), 1.0f);
    // 1.0 / 0.9 is about 1.11, which the clamp brings down to 1.
    EXPECT_EQ(numfmt::LoadFraction(1.0f), 1.0f);
    EXPECT_EQ(numfmt::LoadFraction(-0.1f), 0.0f);
}

TEST(Money, SaturatingAddHoldsToTheIntRange) {
    struct Case {
        int value, delta, out;
    };
    // INT_MAX - 100 plus 200 would pass the limit by 100 and stops at INT_MAX; a plain int sum
    // there is undefined behaviour. The last row crosses zero without touching a limit.
    for (Case c : {Case{0, 200, 200},
                   {INT_MAX - 100, 200, INT_MAX},
                   {INT_MAX, 500, INT_MAX},
                   {5000, -5000, 0},
                   {INT_MIN + 1, -10, INT_MIN},
                   {-3, 5, 2}})
        EXPECT_EQ(money::SaturatingAdd(c.value, c.delta), c.out) << c.value << " + " << c.delta;
}
