// Drawing primitives: coverage at fractional edges, the non-zero rule, fill masks, image
// scaling with a tint, and blending onto see-through pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/render/Painter.h"

using namespace haul;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

int red(const Canvas& c, int x, int y) { return int(c.pixel(x, y) >> 24); }
int alpha(const Canvas& c, int x, int y) { return int(c.pixel(x, y) & 0xff); }

/// Sum of the red channel over the canvas, in whole pixels of white.
double inkedArea(const Canvas& c) {
    double sum = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) sum += red(c, x, y) / 255.0;
    return sum;
}

}  // namespace

TEST(Painter, RectangleEdgesCoverTheirShareOfAPixel) {
    Canvas c(40, 20, kBlack);
    Painter p(c);
    p.fillRect({10.5f, 5, 20, 10}, kWhite);
    EXPECT_NEAR(red(c, 10, 8), 128, 2) << "half of the left edge pixel";
    EXPECT_EQ(red(c, 11, 8), 255);
    EXPECT_NEAR(red(c, 30, 8), 128, 2) << "half of the right edge pixel";
    EXPECT_EQ(red(c, 31, 8), 0);
    EXPECT_EQ(red(c, 15, 4), 0);
    EXPECT_NEAR(inkedArea(c), 200, 1);
}

TEST(Painter, PolygonsCoverTheirAreaAndHolesStayEmpty) {
    Canvas tri(100, 100, kBlack);
    Painter(tri).fillPath({{10, 10}, {90, 10}, {10, 90}}, kWhite);
    EXPECT_NEAR(inkedArea(tri), 80 * 80 / 2.0, 80 * 80 / 2.0 * 0.02);

    Canvas ring(100, 100, kBlack);
    Painter rp(ring);
    rp.fillPaths(
        {Painter::ellipsePath({50, 50}, 40, 40, 64), Painter::reversed(Painter::ellipsePath({50, 50}, 20, 20, 64))},
        kWhite);
    EXPECT_EQ(red(ring, 50, 50), 0) << "the reversed inner contour is a hole";
    EXPECT_EQ(red(ring, 50, 20), 255);
    EXPECT_EQ(red(ring, 2, 2), 0);
}

TEST(Painter, FillMasksShowTheirShare) {
    struct Case {
        FillMask::Method method;
        float amount;
        int x, y;  // a pixel of a 100 x 100 rectangle
        bool inked;
    };
    const Case cases[] = {
        {FillMask::Method::Horizontal, 0.5f, 25, 50, true}, {FillMask::Method::Horizontal, 0.5f, 75, 50, false},
        {FillMask::Method::Vertical, 0.5f, 50, 75, true},   {FillMask::Method::Vertical, 0.5f, 50, 25, false},
        {FillMask::Method::Radial, 0.25f, 75, 25, true},  // top right: the first quarter clockwise from the top
        {FillMask::Method::Radial, 0.25f, 75, 75, false},   {FillMask::Method::Radial, 0.25f, 25, 25, false},
        {FillMask::Method::Radial, 0.75f, 25, 75, true},    {FillMask::Method::Radial, 0.75f, 25, 25, false},
        {FillMask::Method::Radial, 0.0f, 75, 25, false},    {FillMask::Method::Radial, 1.0f, 25, 25, true},
    };
    for (const Case& k : cases) {
        Canvas c(100, 100, kBlack);
        Painter(c).fillMasked({0, 0, 100, 100}, kWhite, {k.method, k.amount});
        EXPECT_EQ(red(c, k.x, k.y) > 128, k.inked) << int(k.method) << " " << k.amount << " at " << k.x << "," << k.y;
    }
}

TEST(Painter, ImagesScaleAndTakeTheTint) {
    Canvas image(2, 2, {0, 0, 0, 0});
    Painter(image).fillRect({0, 0, 1, 2}, kWhite);  // the left column white, the right one clear
    Canvas c(40, 20, kBlack);
    Painter(c).drawImage(image, {0, 0, 40, 20}, {1, 0, 0, 1});
    EXPECT_EQ(c.pixel(2, 10), 0xff0000ffu) << "white tinted red";
    EXPECT_EQ(c.pixel(38, 10), 0x000000ffu) << "the clear half leaves the background";
}

TEST(Painter, BlendingOntoClearPixelsKeepsTheColour) {
    Canvas c(4, 4, {0, 0, 0, 0});
    Painter(c).fillRect({0, 0, 4, 4}, {1, 1, 1, 0.5f});
    EXPECT_EQ(red(c, 1, 1), 255) << "not darkened towards the clear pixel's black";
    EXPECT_NEAR(alpha(c, 1, 1), 128, 1);
}

TEST(Painter, ClipLimitsEverything) {
    Canvas c(20, 20, kBlack);
    Painter p(c);
    p.setClip({5, 5, 5, 5});
    p.fillRect({0, 0, 20, 20}, kWhite);
    p.fillCircle({10, 10}, 10, kWhite);
    EXPECT_NEAR(inkedArea(c), 25, 0.5);
}

TEST(Painter, ManyContoursInOneFillCoverOnlyTheirOwnPlaces) {
    // A checkerboard in one fill: contours start and end at many heights.
    Canvas c(100, 100, kBlack);
    Painter p(c);
    std::vector<Path> cells;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            if ((i + j) % 2 == 0) cells.push_back(Painter::rectPath({i * 10.0f, j * 10.0f, 10, 10}));
    p.fillPaths(cells, kWhite);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(red(c, i * 10 + 5, j * 10 + 5), (i + j) % 2 == 0 ? 255 : 0) << "cell " << i << "," << j;
    EXPECT_NEAR(inkedArea(c), 5000, 1);

    // The same painter again: a see-through diamond, wide enough for whole blocks of pixels,
    // with nothing left over from the checkerboard's rows.
    Canvas d(100, 100, kBlack);
    Painter q(d);
    q.fillPaths(cells, kWhite);
    q.fillRect({0, 0, 100, 100}, kBlack);
    q.fillPath({{50, 0.5f}, {99.5f, 50}, {50, 99.5f}, {0.5f, 50}}, {1, 1, 1, 0.5f});
    EXPECT_NEAR(red(d, 50, 50), 128, 1);
    EXPECT_NEAR(red(d, 20, 50), 128, 1);
    EXPECT_EQ(red(d, 5, 5), 0);
    EXPECT_NEAR(inkedArea(d), 0.5 * 49.5 * 49.5 * 2, 30);
}

// The row blending's four-at-a-time path gives what the plain loop gives, pixel for pixel:
// rows of random coverage (as differences and edge parts), over opaque and see-through
// pixels, with opaque and translucent inks, from any start column.
TEST(Painter, CoverageRowsBlendAsThePlainLoopDoes) {
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 200; ++round) {
        const int width = 1 + int(next() % 67), from = int(next() % std::uint32_t(width)),
                  to = from + int(next() % std::uint32_t(width - from + 1));
        std::vector<float> delta(std::size_t(width) + 1, 0.0f), part(std::size_t(width) + 1, 0.0f);
        for (int x = from; x < to; ++x) {
            if (next() % 3 == 0) delta[std::size_t(x)] += float(int(next() % 9) - 4) * 0.25f;
            if (next() % 3 == 0) part[std::size_t(x)] = float(next() % 100) / 400.0f;
        }
        std::vector<std::uint8_t> row(std::size_t(width) * 4), expected;
        for (auto& b : row) b = std::uint8_t(next());
        for (int x = 0; x < width; ++x)
            if (next() % 4 != 0) row[std::size_t(x) * 4 + 3] = 255;
        expected = row;
        spans::Ink ink{std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next()),
                       round % 2 ? 1.0f : float(next() % 100) / 100.0f, 0};
        const std::uint8_t bytes[4] = {ink.r, ink.g, ink.b, 255};
        std::memcpy(&ink.packed, bytes, 4);
        // The plain loop.
        float run = 0;
        for (int x = from; x < to; ++x) {
            run += delta[std::size_t(x)];
            const float c = std::min(1.0f, run + part[std::size_t(x)]);
            std::uint8_t* q = expected.data() + std::size_t(x) * 4;
            if (ink.a >= 1.0f && c >= 1.0f) std::memcpy(q, &ink.packed, 4);
            else if (c > spans::kNothing) spans::blendPixel(q, ink, c);
        }
        std::vector<std::uint8_t> strip = row, stripExpected = row;
        spans::blendCoverage(row.data(), delta.data(), part.data(), from, to, ink);
        ASSERT_EQ(row, expected) << "round " << round << ", columns " << from << " to " << to;
        // A run of one share, against the pixel-by-pixel blend.
        const unsigned take = 1 + next() % 256;
        const float share = float(take) / 256.0f / std::max(ink.a, 1e-6f);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* q = stripExpected.data() + std::size_t(x) * 4;
            if (q[3] == 255) spans::blendOpaque(q, ink, take);
            else spans::blendPixel(q, ink, share);
        }
        spans::blendRun(strip.data(), width, ink, take);
        ASSERT_EQ(strip, stripExpected) << "round " << round << ", a run of " << width;
        for (int x = from; x <= to && x <= width; ++x) ASSERT_EQ(delta[std::size_t(x)], 0.0f) << "the row is cleared";
    }
}
