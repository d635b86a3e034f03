// Text lines: wrapping at blanks, inside words only when a word alone is too wide, and at
// every line break; rendered lines are coverage masks as wide as measured.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/render/FontCache.h"

using namespace haul;

namespace {
// Takes its line widths from measure instead of fixed pixel numbers, so the wrapping checks hold
// for whichever face is found. One FontCache is built at the first call and shared by all tests.
FontCache& fonts() {
    static FontCache f(std::filesystem::path(HAUL_SOURCE_DIR) / "assets");
    return f;
}
}  // namespace

TEST(FontCache, FindsADejaVuFace) {
    ASSERT_TRUE(fonts().available());
    EXPECT_FALSE(fonts().facePath(false).empty());
}

TEST(FontCache, WrapsAtBlanksAndBreaksOnlyWordsTooWideForALine) {
    const int size = 20;
    // Two pixels of room beyond the first two words, far too few for the third.
    const int wide = fonts().measure("alpha beta", size, false) + 2;
    EXPECT_EQ(fonts().wrap("alpha beta gamma", size, false, wide), (std::vector<std::string>{"alpha beta", "gamma"}));
    EXPECT_EQ(fonts().wrap("one\ntwo", size, false, 1000), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(fonts().wrap("", size, false, 1000), (std::vector<std::string>{""}));
    auto pieces = fonts().wrap("abcdefghijklmnop", size, false, fonts().measure("abcde", size, false) + 1);
    // Sixteen letters at about five to a line need more than two lines.
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (auto& p : pieces) {
        EXPECT_LE(fonts().measure(p, size, false), fonts().measure("abcde", size, false) + 1);
        joined += p;
    }
    // No letter is lost and no hyphen is added at the breaks.
    EXPECT_EQ(joined, "abcdefghijklmnop");
}

TEST(FontCache, LinesAreMasksAsWideAsMeasured) {
    const Mask& m = fonts().line("Haul", 32, true);
    EXPECT_NEAR(m.width, fonts().measure("Haul", 32, true), 2);
    EXPECT_GT(m.height, 20);
    int inked = 0;
    for (auto a : m.alpha) inked += a > 128;
    EXPECT_GT(inked, 100);
    EXPECT_EQ(fonts().line("", 32, true).width, 0);
}
