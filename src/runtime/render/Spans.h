#pragma once
// The inner loops of the painter: blending a run of pixels by one share of a colour, and a
// row of pixels by a row of coverage kept as differences (a covered span adds its weight at
// its start and takes it off at its end; what a pixel is covered by is the running sum, plus
// the parts of the pixels that edges cross). With SSE2 (every x86-64, and a wasm build with
// SIMD) four pixels go at a time; elsewhere the same arithmetic runs pixel by pixel, with the
// same results.
#include <cstdint>
#include <cstring>

namespace haul::spans {

/// A colour ready for blending: its channels, its alpha (0 to 1) and its opaque pixel in
/// canvas byte order.
struct Ink {
    std::uint8_t r, g, b;
    float a;
    std::uint32_t packed;
};

/// Source over one pixel by a share (0 to 1) of the ink's alpha. An opaque destination
/// blends in integers; a see-through one (sprite art) takes the source colour, not a
/// darkened one.
inline void blendPixel(std::uint8_t* p, const Ink& ink, float share);

/// Blends n pixels from p on by `take` 256ths of the ink (1 to 256).
void blendRun(std::uint8_t* p, int n, const Ink& ink, unsigned take);

/// Blends the pixels [from, to) of a row by their coverage: `delta` the differences of the
/// whole-pixel coverage, `part` the edge parts (both indexed from the row's column 0, both 0
/// left of `from`). Clears both over [from, to], the cell at `to` included.
void blendCoverage(std::uint8_t* row, float* delta, float* part, int from, int to, const Ink& ink);

/// Lays n pixels of a see-through layer (not premultiplied, as the painter leaves one) over n
/// pixels from dst on, source over.
void over(std::uint8_t* dst, const std::uint8_t* src, int n);

// ---- inline, for the loops of other files

inline constexpr float kNothing = 0.002f, kWhole = 0.998f;

inline void blendOpaque(std::uint8_t* p, const Ink& ink, unsigned take) {
    const unsigned keep = 256 - take;
    p[0] = std::uint8_t((p[0] * keep + ink.r * take) >> 8);
    p[1] = std::uint8_t((p[1] * keep + ink.g * take) >> 8);
    p[2] = std::uint8_t((p[2] * keep + ink.b * take) >> 8);
}

inline void blendPixel(std::uint8_t* p, const Ink& ink, float share) {
    const float a = ink.a * share;
    if (a <= kNothing) return;
    if (p[3] == 255) {
        if (a >= kWhole) std::memcpy(p, &ink.packed, 4);
        else blendOpaque(p, ink, unsigned(a * 256.0f + 0.5f));
        return;
    }
    if (p[3] == 0) {  // what the sums below come to over nothing
        p[0] = ink.r, p[1] = ink.g, p[2] = ink.b;
        p[3] = std::uint8_t(a * 255.0f + 0.5f);
        return;
    }
    const float da = p[3] / 255.0f;
    const float outA = a + da * (1 - a);
    const float keep = da * (1 - a) / outA, take = a / outA;
    p[0] = std::uint8_t(p[0] * keep + ink.r * take + 0.5f);
    p[1] = std::uint8_t(p[1] * keep + ink.g * take + 0.5f);
    p[2] = std::uint8_t(p[2] * keep + ink.b * take + 0.5f);
    p[3] = std::uint8_t(outA * 255.0f + 0.5f);
}

}  // namespace haul::spans
