#include "runtime/render/Spans.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define HAUL_SPANS_SSE2 1
#endif

namespace haul::spans {

namespace {

/// The 256ths of the ink a share of its alpha takes: 0 below kNothing, 256 from kWhole on.
inline unsigned takeOf(float a) {
    if (a <= kNothing) return 0;
    if (a >= kWhole) return 256;
    return unsigned(a * 256.0f + 0.5f);
}

#if HAUL_SPANS_SSE2
/// Four pixels of an opaque destination, each by its own take (16-bit lanes per channel; the
/// alpha lanes take nothing, so the destination's alpha stays).
inline void blend4(std::uint8_t* p, __m128i takes /* 4 x i32, 0 to 256 */, __m128i ink16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i t16 = _mm_packs_epi32(takes, takes);   // t0 t1 t2 t3 t0 t1 t2 t3
    const __m128i pairs = _mm_unpacklo_epi16(t16, t16);  // t0 t0 t1 t1 t2 t2 t3 t3
    const __m128i tLo = _mm_and_si128(_mm_unpacklo_epi32(pairs, pairs), colourLanes);
    const __m128i tHi = _mm_and_si128(_mm_unpackhi_epi32(pairs, pairs), colourLanes);
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, _mm_sub_epi16(k256, tLo)), _mm_mullo_epi16(ink16, tLo)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, _mm_sub_epi16(k256, tHi)), _mm_mullo_epi16(ink16, tHi)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
}

/// Whether all four pixels are opaque.
inline bool opaque4(const std::uint8_t* p) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(px, _mm_set1_epi8(char(0xff)))) & 0x8888) == 0x8888;
}

/// Four opaque destination pixels, each by its own source pixel and take.
inline void blendEach4(std::uint8_t* p, __m128i src, __m128i takes /* 4 x i32, 0 to 256 */) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i t16 = _mm_packs_epi32(takes, takes);
    const __m128i pairs = _mm_unpacklo_epi16(t16, t16);
    const __m128i tLo = _mm_and_si128(_mm_unpacklo_epi32(pairs, pairs), colourLanes);
    const __m128i tHi = _mm_and_si128(_mm_unpackhi_epi32(pairs, pairs), colourLanes);
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    const __m128i sLo = _mm_unpacklo_epi8(src, zero), sHi = _mm_unpackhi_epi8(src, zero);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, _mm_sub_epi16(k256, tLo)), _mm_mullo_epi16(sLo, tLo)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, _mm_sub_epi16(k256, tHi)), _mm_mullo_epi16(sHi, tHi)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
}

/// Whether all four pixels are clear (alpha 0).
inline bool clear4(const std::uint8_t* p) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(px, _mm_setzero_si128())) & 0x8888) == 0x8888;
}

/// Four clear pixels take the ink at their own alphas (0 to 1), where it is more than nothing.
inline void paintClear4(std::uint8_t* p, __m128 a, const Ink& ink) {
    const __m128i alpha = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    const __m128i colour = _mm_set1_epi32(int(ink.packed & 0x00ffffffu));
    const __m128i px = _mm_or_si128(colour, _mm_slli_epi32(alpha, 24));
    const __m128i some = _mm_castps_si128(_mm_cmpgt_ps(a, _mm_set1_ps(kNothing)));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(some, px), _mm_andnot_si128(some, old)));
}

inline __m128i ink16Of(const Ink& ink) { return _mm_set_epi16(0, ink.b, ink.g, ink.r, 0, ink.b, ink.g, ink.r); }

/// What blendPixel does to four pixels of any destination, each by its own alpha (0 to 1) of
/// the ink, in the same arithmetic: untouched below kNothing; an opaque pixel blends in
/// integers; a clear one takes the ink; a see-through one takes source over in floats.
inline void blendAny4(std::uint8_t* p, __m128 a, const Ink& ink) {
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i byte = _mm_set1_epi32(0xff);
    const __m128i da8 = _mm_srli_epi32(old, 24);
    const __m128i some = _mm_castps_si128(_mm_cmpgt_ps(a, _mm_set1_ps(kNothing)));
    const __m128i opaque = _mm_cmpeq_epi32(da8, byte), clear = _mm_cmpeq_epi32(da8, _mm_setzero_si128());
    // Opaque: by 256ths, all of it from kWhole on; the alpha stays.
    const __m128i whole = _mm_castps_si128(_mm_cmpge_ps(a, _mm_set1_ps(kWhole)));
    __m128i takes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(256.0f)), _mm_set1_ps(0.5f)));
    takes = _mm_or_si128(_mm_and_si128(whole, _mm_set1_epi32(256)), _mm_andnot_si128(whole, takes));
    alignas(16) std::uint8_t opaqueOut[16];
    std::memcpy(opaqueOut, p, 16);
    blend4(opaqueOut, _mm_and_si128(takes, opaque), ink16Of(ink));
    const __m128i fromOpaque = _mm_load_si128(reinterpret_cast<const __m128i*>(opaqueOut));
    // Clear: the ink at its alpha.
    const __m128i colour = _mm_set1_epi32(int(ink.packed & 0x00ffffffu));
    const __m128 k255 = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f);
    const __m128i fromClear =
        _mm_or_si128(colour, _mm_slli_epi32(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, k255), half)), 24));
    // See-through: source over.
    const __m128 da = _mm_div_ps(_mm_cvtepi32_ps(da8), k255);
    const __m128 rest = _mm_mul_ps(da, _mm_sub_ps(one, a));
    const __m128 outA = _mm_add_ps(a, rest);
    const __m128 keep = _mm_div_ps(rest, outA), take = _mm_div_ps(a, outA);
    auto channel = [&](int shift, std::uint8_t inkByte) {
        const __m128 d = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(old, shift), byte));
        const __m128 v =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(d, keep), _mm_mul_ps(_mm_set1_ps(float(inkByte)), take)), half);
        return _mm_slli_epi32(_mm_cvttps_epi32(v), shift);
    };
    const __m128i fromOver =
        _mm_or_si128(_mm_or_si128(channel(0, ink.r), channel(8, ink.g)),
                     _mm_or_si128(channel(16, ink.b),
                                  _mm_slli_epi32(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(outA, k255), half)), 24)));
    __m128i out = _mm_or_si128(
        _mm_and_si128(opaque, fromOpaque),
        _mm_andnot_si128(opaque, _mm_or_si128(_mm_and_si128(clear, fromClear), _mm_andnot_si128(clear, fromOver))));
    out = _mm_or_si128(_mm_and_si128(some, out), _mm_andnot_si128(some, old));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
}
#endif

}  // namespace

void blendRun(std::uint8_t* p, int n, const Ink& ink, unsigned take) {
    const float share = float(take) / 256.0f / std::max(ink.a, 1e-6f);
    int i = 0;
#if HAUL_SPANS_SSE2
    const __m128i takes = _mm_set1_epi32(int(take)), ink16 = ink16Of(ink);
    for (; i + 4 <= n; i += 4) {
        std::uint8_t* q = p + std::size_t(i) * 4;
        if (opaque4(q)) blend4(q, takes, ink16);
        else blendAny4(q, _mm_mul_ps(_mm_set1_ps(ink.a), _mm_set1_ps(share)), ink);
    }
#endif
    for (; i < n; ++i) {
        std::uint8_t* q = p + std::size_t(i) * 4;
        if (q[3] == 255) blendOpaque(q, ink, take);
        else blendPixel(q, ink, share);
    }
}

namespace {

/// The 256ths a layer's pixel of this alpha takes of what is under it.
inline unsigned takeOfAlpha(unsigned a) { return a + (a >> 7); }

void overPixel(std::uint8_t* d, const std::uint8_t* s) {
    const unsigned a = s[3];
    if (a == 0) return;
    if (d[3] == 255) {
        if (a == 255) std::memcpy(d, s, 4);
        else blendOpaque(d, Ink{s[0], s[1], s[2], 0, 0}, takeOfAlpha(a));
        return;
    }
    blendPixel(d, Ink{s[0], s[1], s[2], float(a) / 255.0f, 0}, 1.0f);
}

}  // namespace

void over(std::uint8_t* dst, const std::uint8_t* src, int n) {
    int i = 0;
#if HAUL_SPANS_SSE2
    const __m128i alphaBytes = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + std::size_t(i) * 4));
        const __m128i alpha = _mm_and_si128(s, alphaBytes);
        const int none = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
        if (none == 0xffff) continue;
        std::uint8_t* d = dst + std::size_t(i) * 4;
        if (!opaque4(d)) {
            for (int k = 0; k < 4; ++k) overPixel(d + 4 * k, src + std::size_t(i + k) * 4);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBytes)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s);
            continue;
        }
        const __m128i a = _mm_srli_epi32(s, 24);
        blendEach4(d, s, _mm_add_epi32(a, _mm_srli_epi32(a, 7)));
    }
#endif
    for (; i < n; ++i) overPixel(dst + std::size_t(i) * 4, src + std::size_t(i) * 4);
}

void blendCoverage(std::uint8_t* row, float* delta, float* part, int from, int to, const Ink& ink) {
    const bool opaqueInk = ink.a >= 1.0f;
    float run = 0;  // the running sum of the differences: the whole-pixel coverage
    int x = from;
#if HAUL_SPANS_SSE2
    const __m128 inkA = _mm_set1_ps(ink.a), one = _mm_set1_ps(1.0f), k256 = _mm_set1_ps(256.0f),
                 half = _mm_set1_ps(0.5f);
    const __m128 nothing = _mm_set1_ps(kNothing), whole = _mm_set1_ps(kWhole);
    const __m128i ink16 = ink16Of(ink), all = _mm_set1_epi32(256);
    __m128 carry = _mm_setzero_ps();
    const __m128i fill = _mm_set1_epi32(int(ink.packed));
    for (; x + 4 <= to; x += 4) {
        __m128 d = _mm_loadu_ps(delta + x);
        const __m128 e = _mm_loadu_ps(part + x);
        std::uint8_t* q = row + std::size_t(x) * 4;
        if (_mm_movemask_ps(_mm_cmpneq_ps(_mm_or_ps(d, e), _mm_setzero_ps())) == 0) {
            // No edge here: the coverage of the pixels before them, which carries on (inside a
            // shape, or in a hole of it). Runs of these go without the sums.
            const float c = _mm_cvtss_f32(carry) * ink.a;
            if (c <= kNothing) continue;
            if (c >= kWhole && opaqueInk) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(q), fill);
                continue;
            }
        }
        // The prefix sum of four differences, on top of what came before.
        d = _mm_add_ps(d, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(d), 4)));
        d = _mm_add_ps(d, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(d), 8)));
        const __m128 sums = _mm_add_ps(d, carry);
        carry = _mm_shuffle_ps(sums, sums, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 a = _mm_mul_ps(_mm_min_ps(_mm_add_ps(sums, e), one), inkA);
        const int none = _mm_movemask_ps(_mm_cmple_ps(a, nothing)), full = _mm_movemask_ps(_mm_cmpge_ps(a, whole));
        if (none == 0xf) continue;
        if (full == 0xf && opaqueInk) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), fill);
            continue;
        }
        if (opaque4(q)) {
            __m128i takes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, k256), half));
            const __m128i noneMask = _mm_castps_si128(_mm_cmple_ps(a, nothing)),
                          fullMask = _mm_castps_si128(_mm_cmpge_ps(a, whole));
            takes = _mm_andnot_si128(noneMask, takes);
            takes = _mm_or_si128(_mm_and_si128(fullMask, all), _mm_andnot_si128(fullMask, takes));
            blend4(q, takes, ink16);
            continue;
        }
        if (clear4(q)) {
            paintClear4(q, a, ink);
            continue;
        }
        blendAny4(q, a, ink);
    }
    alignas(16) float last[4];
    _mm_store_ps(last, carry);
    run = last[0];
#endif
    for (; x < to; ++x) {
        run += delta[x];
        const float c = std::min(1.0f, run + part[x]);
        std::uint8_t* q = row + std::size_t(x) * 4;
        if (opaqueInk && c >= 1.0f) std::memcpy(q, &ink.packed, 4);
        else if (c > kNothing) blendPixel(q, ink, c);
    }
    std::fill(delta + from, delta + to + 1, 0.0f);
    std::fill(part + from, part + to + 1, 0.0f);
}

}  // namespace haul::spans
