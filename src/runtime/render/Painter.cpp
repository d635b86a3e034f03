/*
 * Rasterises filled paths, rectangles, pictures and coverage masks into a canvas's RGBA bytes, cut
 * to whole-pixel clip bounds. The shape methods build contours and pass them to fillPaths, which
 * sends a lone upright rectangle to fillAlignedRect and scans the others row by row. While list_
 * is set, drawing calls append a command holding the clip of that moment and leave the pixels
 * alone. Path filling reuses the painter's scratch vectors between calls, while the recording
 * target and the resampled pictures belong to the thread and are shared by its painters.
 */
#include "runtime/render/Painter.h"

#include "runtime/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace haul {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSubRows = 4;  // sub-scanlines per pixel row, for vertical antialiasing

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Borrowed, not owned: the vector has to outlive the recording, until recordFills is given nullptr
// or another target on this thread.
thread_local std::vector<FillRecord>* t_fills = nullptr;

/// Writes n copies of an opaque pixel from p on, in wide stores.
void fillPixels(std::uint8_t* p, std::size_t n, std::uint32_t packed) {
    // Sixteen pixels side by side, so 35 pixels take two 64-byte stores and three single ones.
    // memcpy keeps the writes free of alignment demands.
    std::uint8_t pattern[64];
    for (int i = 0; i < 16; ++i) std::memcpy(pattern + 4 * i, &packed, 4);
    for (; n >= 16; n -= 16, p += 64) std::memcpy(p, pattern, 64);
    for (; n > 0; --n, p += 4) std::memcpy(p, &packed, 4);
}

}  // namespace

// Only a reference is held, so the canvas must outlive the painter.
Painter::Painter(Canvas& canvas) : canvas_(canvas) { resetClip(); }

// Rounds outwards, so pixels the rectangle only touches stay drawable: x = 10.4 with w = 5 gives
// columns 10 up to 16. The far bounds are clamped from the near ones up, so a rectangle off the
// canvas leaves an empty clip, never an inverted one.
void Painter::setClip(Rect r) {
    clipX0_ = std::clamp(int(std::floor(r.x)), 0, canvas_.width());
    clipY0_ = std::clamp(int(std::floor(r.y)), 0, canvas_.height());
    clipX1_ = std::clamp(int(std::ceil(r.x + r.w)), clipX0_, canvas_.width());
    clipY1_ = std::clamp(int(std::ceil(r.y + r.h)), clipY0_, canvas_.height());
}

void Painter::resetClip() {
    clipX0_ = clipY0_ = 0;
    clipX1_ = canvas_.width();
    clipY1_ = canvas_.height();
}

Rect Painter::clip() const {
    return {float(clipX0_), float(clipY0_), float(clipX1_ - clipX0_), float(clipY1_ - clipY0_)};
}

// Colour channels are rounded to bytes (0.5 becomes 128), but alpha stays a float so that coverage
// can still scale it finely. The packed form has alpha 255 whatever c.a is, so it suits opaque
// stores only.
Painter::Ink Painter::inkOf(Color c) {
    Ink ink;
    ink.r = std::uint8_t(clamp01(c.r) * 255.0f + 0.5f);
    ink.g = std::uint8_t(clamp01(c.g) * 255.0f + 0.5f);
    ink.b = std::uint8_t(clamp01(c.b) * 255.0f + 0.5f);
    ink.a = clamp01(c.a);
    const std::uint8_t bytes[4] = {ink.r, ink.g, ink.b, 255};
    std::memcpy(&ink.packed, bytes, 4);
    return ink;
}

// Cuts the rectangle to the clip first, then treats each row in three parts: left edge pixels, a
// run of whole pixels, right edge pixels. Coverage is the product of the covered width and the
// covered height of a pixel.
void Painter::fillAlignedRect(float fx0, float fy0, float fx1, float fy1, const Ink& ink) {
    fx0 = std::max(fx0, float(clipX0_)), fy0 = std::max(fy0, float(clipY0_));
    fx1 = std::min(fx1, float(clipX1_)), fy1 = std::min(fy1, float(clipY1_));
    if (fx1 <= fx0 || fy1 <= fy0) return;
    // From 2.25 to 5.5 the columns are 2 to 5: column 2 is covered 0.75, columns 3 and 4 are
    // whole, column 5 is half. For a rectangle inside one pixel, 2.25 to 2.75, both inner bounds
    // become 3, so the pixel is blended once by the left loop and not again by the right one.
    const int x0 = int(std::floor(fx0)), x1 = int(std::ceil(fx1)), y0 = int(std::floor(fy0)), y1 = int(std::ceil(fy1));
    // Whole pixels inside the left and right edges.
    const int inner0 = std::min(x1, int(std::ceil(fx0))), inner1 = std::max(inner0, int(std::floor(fx1)));
    auto& px = canvas_.rgba();
    const int w = canvas_.width();
    const bool solid = ink.a >= 0.998f;
    for (int y = y0; y < y1; ++y) {
        // The share of this pixel row's height that is covered; a top edge at 1.5 gives row 1 a
        // value of 0.5.
        const float cy = std::min(float(y + 1), fy1) - std::max(float(y), fy0);
        std::uint8_t* row = &px[std::size_t(y) * w * 4];
        auto edge = [&](int x) {
            float cx = std::min(float(x + 1), fx1) - std::max(float(x), fx0);
            blend(row + std::size_t(x) * 4, ink, cx * cy);
        };
        for (int x = x0; x < inner0; ++x) edge(x);
        // A whole row of opaque ink replaces what was there, so it is stored without reading the
        // canvas. The threshold below 1 lets float rounding through.
        if (cy >= 0.998f && solid) {
            if (inner1 > inner0) fillPixels(row + std::size_t(inner0) * 4, std::size_t(inner1 - inner0), ink.packed);
        } else if (inner1 > inner0) {
            // The run's weight is handed over in 256ths: 0.5 becomes 128, and anything from 0.998
            // up counts as the full 256.
            const float a = ink.a * std::min(cy, 1.0f);
            if (a > 0.002f)
                spans::blendRun(row + std::size_t(inner0) * 4, inner1 - inner0, ink,
                                a >= 0.998f ? 256 : unsigned(a * 256.0f + 0.5f));
        }
        for (int x = inner1; x < x1; ++x) edge(x);
    }
}

void Painter::recordFills(std::vector<FillRecord>* into) { t_fills = into; }
std::vector<FillRecord>* Painter::recordingFills() { return t_fills; }

namespace {
PixelRect clipOf(int x0, int y0, int x1, int y1) { return {x0, y0, x1, y1}; }
}  // namespace

// Takes the contours over without a copy when they go into a list. The two overloads forward to
// each other on opposite states of list_, so they cannot call each other endlessly.
void Painter::fillPaths(std::vector<Path>&& contours, Color c) {
    if (!list_) return fillPaths(static_cast<const std::vector<Path>&>(contours), c);
    if (c.a <= 0) return;
    // The record needs its own copy, and it has to be made before the contours are moved into the
    // command below.
    if (t_fills) t_fills->push_back({contours, c});
    DrawCommand k;
    k.kind = DrawCommand::Kind::Fill;
    k.contours = std::move(contours);
    k.color = c;
    // The clip is stored with the command because the painter's own clip may have changed by the
    // time the list is drawn.
    k.clip = clipOf(clipX0_, clipY0_, clipX1_, clipY1_);
    list_->add(std::move(k));
}

// Turns the contours into non-horizontal edges, then walks down the rows with a list of active
// edges. Each row is sampled at kSubRows heights; the spans inside the outline are added up in
// delta and part, and the row is blended once from those sums.
void Painter::fillPaths(const std::vector<Path>& contours, Color c) {
    if (c.a <= 0) return;
    // Leaves before the recording below, since the other overload records the fill itself;
    // otherwise it would be recorded twice.
    if (list_) return fillPaths(std::vector<Path>(contours), c);
    if (t_fills) t_fills->push_back({contours, c});
    const Ink ink = inkOf(c);
    if (contours.size() == 1 && contours[0].size() == 4) {
        const Path& q = contours[0];
        // The two tests cover contours whose first side is horizontal and those whose first side
        // is vertical. Points 0 and 2 are opposite corners in both, so their minima and maxima
        // give the rectangle whichever way round it runs; for a single contour the direction does
        // not matter.
        bool aligned = (q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x) ||
                       (q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y);
        if (aligned) {
            fillAlignedRect(std::min(q[0].x, q[2].x), std::min(q[0].y, q[2].y), std::max(q[0].x, q[2].x),
                            std::max(q[0].y, q[2].y), ink);
            return;
        }
    }
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    std::vector<Edge>& edges = edges_;
    edges.clear();
    for (const Path& path : contours) {
        const std::size_t n = path.size();
        // Fewer than three points enclose no area.
        if (n < 3) continue;
        for (std::size_t i = 0; i < n; ++i) {
            Vec2 a = path[i], b = path[i + 1 == n ? 0 : i + 1];
            // One infinite or NaN coordinate drops the whole fill: the bounds are converted to int
            // further down, which has no defined result for such values.
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
            minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
            // A horizontal edge changes no winding on any sub-scanline, and its slope would divide
            // by zero. Its points have already counted towards the bounds.
            if (a.y == b.y) continue;
            // Remembers which way the contour ran, 1 for down and -1 for up, because the swap
            // below puts the upper point first. The winding sum depends on it.
            int dir = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                dir = -1;
            }
            // From (10, 2) to (4, 5) the edge starts at x = 10 and moves by -2 for each unit of y.
            edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
        }
    }
    if (edges.empty()) return;
    const int x0 = std::max(clipX0_, int(std::floor(minX))), x1 = std::min(clipX1_, int(std::ceil(maxX)));
    const int y0 = std::max(clipY0_, int(std::floor(minY))), y1 = std::min(clipY1_, int(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return;
    // The coverage rows are indexed by canvas column (one more cell for a span's end at x1).
    if (delta_.size() < std::size_t(x1) + 1)
        delta_.resize(std::size_t(x1) + 1, 0.0f), part_.resize(std::size_t(x1) + 1, 0.0f);
    // Taken after the resize, which can move the storage. The vectors only grow, so a narrower
    // fill reuses them.
    float *delta = delta_.data(), *part = part_.data();
    // Scanning downwards, the edges that cross the current sub-scanline (the active ones) sit
    // at the front of the list, the ones still to come after them in order of their tops.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
    // The list has three zones: active edges before `active`, finished ones from there to `next`,
    // and waiting ones from `next` on, still sorted. Swaps only touch the first two zones and the
    // edge at `next`, so the order of the waiting edges is kept.
    std::size_t active = 0, next = 0;
    auto& crossings = crossings_;
    // Both the distance between sub-scanlines and the weight of each: four spans that cover a
    // pixel fully add up to 1.
    const float w = 1.0f / kSubRows;
    // Starting crossed over, lo above hi, means that nothing has been added to the row yet.
    int lo = x1, hi = x0;  // the columns of this row that coverage was added to
    // Adds one span of a sub-scanline, from a to b, to the coverage row, cutting it to columns x0
    // to x1. Partly covered pixels go into part; whole ones are marked in delta only at their
    // start and end, so a long span costs no more than a short one.
    auto addSpan = [&](float a, float b) {
        b = std::min(b, float(x1));
        if (a < float(x0)) {
            // Begun left of the clip: whole from x0 on, as a difference like the whole
            // pixels of a span that is not cut, so that a cut changes no sum.
            if (b <= float(x0)) return;
            const int ib = int(std::floor(b));
            lo = std::min(lo, x0);
            hi = std::max(hi, std::min(ib + 1, x1));
            if (ib == x0) {
                part[x0] += (b - float(x0)) * w;
                return;
            }
            // With x0 = 10, a span from 7 to 12.5 adds 0.25 at delta[10], takes it off at
            // delta[12] and puts 0.125 into part[12].
            delta[x0] += w;
            delta[ib] -= w;
            if (ib < x1) part[ib] += (b - float(ib)) * w;
            return;
        }
        // This also drops spans wholly to the right of the clip, whose end was pulled back to x1
        // above.
        if (b <= a) return;
        int ia = int(std::floor(a)), ib = int(std::floor(b));
        lo = std::min(lo, ia);
        hi = std::max(hi, std::min(ib + 1, x1));
        if (ia == ib) {
            part[ia] += (b - a) * w;
            return;
        }
        // The first pixel's part, the whole pixels between as a difference, the last's part.
        part[ia] += (float(ia + 1) - a) * w;
        // A span from 2.25 to 5.5 puts 0.1875 into part[2], opens the whole pixels at delta[3],
        // closes them at delta[5] and puts 0.125 into part[5]. If the span ends in the very next
        // pixel, the two differences cancel.
        delta[ia + 1] += w;
        delta[ib] -= w;
        if (ib < x1) part[ib] += (b - float(ib)) * w;
    };
    auto& px = canvas_.rgba();
    for (int y = y0; y < y1; ++y) {
        for (int s = 0; s < kSubRows; ++s) {
            // Samples at the middle of each sub-row: row 3 is tested at 3.125, 3.375, 3.625 and
            // 3.875.
            float sy = float(y) + (float(s) + 0.5f) * w;
            // An edge counts from its top up to but not including its bottom, so two edges that
            // meet on a sub-scanline are not both counted. After a swap i stays put, since the
            // edge brought in has not been tested yet.
            for (std::size_t i = 0; i < active;)
                if (sy >= edges[i].yBottom) std::swap(edges[i], edges[--active]);
                else ++i;
            // Edges that already ended above sy are passed over without becoming active: those
            // above the clip, and those too short to reach a sample height.
            for (; next < edges.size() && edges[next].yTop <= sy; ++next)
                if (sy < edges[next].yBottom) std::swap(edges[next], edges[active++]);
            if (active < 2) {
                // Ends only the sub-rows: coverage added earlier in this row must still be blended
                // below, after which the same test ends the outer loop.
                if (active == 0 && next == edges.size()) break;
                continue;
            }
            crossings.clear();
            for (std::size_t i = 0; i < active; ++i) {
                const Edge& e = edges[i];
                crossings.push_back({e.xAtTop + (sy - e.yTop) * e.dxdy, e.dir});
            }
            std::sort(crossings.begin(), crossings.end());
            // A span runs from where the winding leaves 0 to where it returns. With an outer
            // contour from 0 to 10 and a reversed one from 2 to 8, the sums 1, 0, 1, 0 give the
            // spans 0 to 2 and 8 to 10. Contours overlapping in the same direction give 1, 2, 1, 0
            // and so one span.
            int winding = 0;
            float start = 0;
            for (auto& [x, dir] : crossings) {
                int before = winding;
                winding += dir;
                if (before == 0 && winding != 0) start = x;
                else if (before != 0 && winding == 0) addSpan(start, x);
            }
        }
        if (lo < hi) {
            // Both coverage rows must be all 0 again before the next row adds to them. Nothing in
            // this function clears them, so it depends on this call for that.
            spans::blendCoverage(&px[(std::size_t(y) * canvas_.width()) * 4], delta, part, lo, hi, ink);
            lo = x1, hi = x0;
        }
        if (active == 0 && next == edges.size()) break;
    }
}

// Goes through a path so that it is recorded and listed like other fills; fillPaths recognises the
// rectangle again.
void Painter::fillRect(Rect r, Color c) { fillPath(rectPath(r), c); }

void Painter::fillRoundedRect(Rect r, float radius, Color c) { fillPath(roundedRectPath(r, radius), c); }

// The border is the outer shape with a reversed inner one as its hole. Width is held to half the
// shorter side: 30 on a 100 by 40 rectangle becomes 20, the hole has no height left and the shape
// is solid.
void Painter::strokeRoundedRect(Rect r, float radius, float width, Color c) {
    width = std::min(width, std::min(r.w, r.h) / 2);
    if (width <= 0) return;
    Rect inner{r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width};
    // Taking the width off the radius keeps the border even round the corners: radius 12 and width
    // 5 leave an inner radius of 7.
    fillPaths({roundedRectPath(r, radius), reversed(roundedRectPath(inner, std::max(0.0f, radius - width)))}, c);
}

void Painter::fillEllipse(Vec2 centre, float rx, float ry, Color c) { fillPath(ellipsePath(centre, rx, ry), c); }

// The ring lies inside r: radius 10 and width 2 cover 8 to 10. A width of r or more leaves no hole
// and gives a disc.
void Painter::strokeCircle(Vec2 centre, float r, float width, Color c) {
    width = std::min(width, r);
    if (width <= 0) return;
    fillPaths({ellipsePath(centre, r, r), reversed(ellipsePath(centre, r - width, r - width))}, c);
}

// Offsets both ends by half the width at right angles to the line: from (0, 0) to (10, 0) with
// width 4 the corners lie at y = 2 and y = -2. The ends stop at the points themselves. Equal
// points have no direction, so nothing is drawn.
void Painter::line(Vec2 a, Vec2 b, float width, Color c) {
    Vec2 d = b - a;
    float len = d.length();
    if (len <= 0) return;
    Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
    fillPath({a + n, b + n, b - n, a - n}, c);
}

// Callers pass pixel centres, so the mask's cut is a hard yes or no per pixel. A horizontal amount
// of 0.25 on x = 100, w = 200 keeps x below 150; a radial 0.25 keeps the top right quarter.
bool Painter::inFill(const FillMask& fill, Rect dst, float x, float y) const {
    switch (fill.method) {
        case FillMask::Method::Full: return true;
        case FillMask::Method::Horizontal: return x < dst.x + dst.w * fill.amount;
        case FillMask::Method::Vertical: return y >= dst.y + dst.h * (1 - fill.amount);
        case FillMask::Method::Radial: {
            if (fill.amount >= 1) return true;
            if (fill.amount <= 0) return false;
            float dx = x - (dst.x + dst.w / 2), dy = y - (dst.y + dst.h / 2);
            float angle = std::atan2(dx, -dy);  // 0 at the top, growing clockwise on the screen
            // atan2 gives negative angles left of the centre; a point straight to the left moves
            // from -90 to 270 degrees, so the sector grows past the bottom without a jump.
            if (angle < 0) angle += 2 * kPi;
            return angle <= fill.amount * 2 * kPi;
        }
    }
    return true;
}

// The unmasked case is an ordinary fillRect and so is seen by recordFills; a partial fill is no
// path and goes into a list as its own kind of command.
void Painter::fillMasked(Rect dst, Color c, FillMask fill) {
    if (fill.method == FillMask::Method::Full) {
        fillRect(dst, c);
        return;
    }
    if (fill.amount <= 0 || c.a <= 0) return;
    if (list_) {
        DrawCommand k;
        k.kind = DrawCommand::Kind::Masked;
        k.dst = dst;
        k.color = c;
        k.fill = fill;
        k.clip = clipOf(clipX0_, clipY0_, clipX1_, clipY1_);
        list_->add(std::move(k));
        return;
    }
    const Ink ink = inkOf(c);
    const int x0 = std::max(clipX0_, int(std::floor(dst.x))), x1 = std::min(clipX1_, int(std::ceil(dst.x + dst.w)));
    const int y0 = std::max(clipY0_, int(std::floor(dst.y))), y1 = std::min(clipY1_, int(std::ceil(dst.y + dst.h)));
    auto& px = canvas_.rgba();
    for (int y = y0; y < y1; ++y) {
        float cy = std::min(float(y + 1), dst.y + dst.h) - std::max(float(y), dst.y);
        for (int x = x0; x < x1; ++x) {
            if (!inFill(fill, dst, x + 0.5f, y + 0.5f)) continue;
            float cx = std::min(float(x + 1), dst.x + dst.w) - std::max(float(x), dst.x);
            // The overlaps can come out negative for a rectangle with no area, and clamping turns
            // them into no coverage.
            blend(&px[(std::size_t(y) * canvas_.width() + x) * 4], ink, clamp01(cx) * clamp01(cy));
        }
    }
}

namespace {

/// A fingerprint of a picture's bytes, to know a kept resampling is still of the same picture.
std::uint64_t fingerprintOf(const std::vector<std::uint8_t>& bytes) {
    // Xors and multiplies eight bytes at a time, then the rest singly: 20 bytes are two words and
    // four bytes. The value depends on the machine's byte order, which does no harm as it is only
    // compared within the running program.
    std::uint64_t h = 1469598103934665603ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace

// Resamples the picture bilinearly into inks, one per visible pixel, and blends them. Larger
// drawings keep their inks, and a repeat with the same picture, place, tint, mask and visible area
// skips the sampling.
void Painter::drawImage(const Canvas& image, Rect dst, Color tint, FillMask fill) {
    if (dst.w <= 0 || dst.h <= 0 || tint.a <= 0) return;
    if (fill.method != FillMask::Method::Full && fill.amount <= 0) return;
    if (list_) {
        DrawCommand k;
        k.kind = DrawCommand::Kind::Image;
        // The command holds a bare pointer, so the picture must stay alive and in place until the
        // list has been drawn.
        k.image = &image;
        k.dst = dst;
        k.color = tint;
        k.fill = fill;
        k.clip = clipOf(clipX0_, clipY0_, clipX1_, clipY1_);
        list_->add(std::move(k));
        return;
    }
    const int iw = image.width(), ih = image.height();
    const auto& src = image.rgba();
    const int x0 = std::max(clipX0_, int(std::floor(dst.x))), x1 = std::min(clipX1_, int(std::ceil(dst.x + dst.w)));
    const int y0 = std::max(clipY0_, int(std::floor(dst.y))), y1 = std::min(clipY1_, int(std::ceil(dst.y + dst.h)));
    if (x0 >= x1 || y0 >= y1) return;
    auto& px = canvas_.rgba();
    const int cw = canvas_.width();

    // Resampling costs most of a drawing, and a picture (a backdrop, an icon) is mostly drawn
    // at the same place frame after frame: the inks of the last drawings are kept, and drawing
    // one of them again only blends them.
    struct Kept {
        // Compared only, never read through. An address can be reused or its bytes changed, which
        // is why size and fingerprint are checked with it.
        const void* data;
        int iw, ih;
        std::uint64_t fingerprint;
        Rect dst;
        Color tint;
        FillMask fill;
        int x0, y0, x1, y1;
        std::vector<Ink> inks;  // alpha times coverage; 0 where nothing is drawn
    };
    // A 16 by 15 drawing, 240 pixels, is sampled afresh each time and blended directly.
    constexpr int kKeepFrom = 16 * 16;                        // pixels
    constexpr std::size_t kKept = 32, kKeptPixels = 1 << 22;  // drawings, and their pixels in all
    thread_local std::vector<Kept> kept;                      // the most recent first
    const bool keep = (x1 - x0) * (y1 - y0) >= kKeepFrom;
    std::uint64_t fingerprint = 0;
    if (keep) {
        fingerprint = fingerprintOf(src);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const Kept& k = kept[i];
            if (k.data != src.data() || k.iw != iw || k.ih != ih || k.fingerprint != fingerprint || !(k.dst == dst) ||
                !(k.tint == tint) || k.fill.method != fill.method || k.fill.amount != fill.amount || k.x0 != x0 ||
                k.y0 != y0 || k.x1 != x1 || k.y1 != y1)
                continue;
            // Brings the match to the front and keeps the order of the others. From here on k
            // names whatever now stands in slot i, so the inks are read from the front entry.
            std::rotate(kept.begin(), kept.begin() + std::ptrdiff_t(i), kept.begin() + std::ptrdiff_t(i) + 1);
            const Ink* ink = kept.front().inks.data();
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++ink) blend(&px[(std::size_t(y) * cw + x) * 4], *ink, 1.0f);
            return;
        }
    }

    // Shrinking averages a small grid of samples per pixel, so thin strokes do not flicker.
    const int grid = std::clamp(int(std::ceil(std::max(iw / dst.w, ih / dst.h))), 1, 4);
    // Source texels per canvas pixel: a picture 300 wide drawn 100 wide gives 3.
    const float sx = float(iw) / dst.w, sy = float(ih) / dst.h;
    // The sample places of each column and each row, worked out once: the source texels either
    // side and the weight of the far one.
    struct Tap {
        int near, far;
        float weight;
    };
    auto taps = [grid](int from, int to, float origin, float scale, int size, std::vector<Tap>& out) {
        out.resize(std::size_t(to - from) * grid);
        for (int i = from; i < to; ++i)
            for (int g = 0; g < grid; ++g) {
                // Texel centres lie at halves, hence the -0.5. Enlarged twice with one sample per
                // pixel, pixel 1 lands at 0.25: three quarters of texel 0 and a quarter of texel
                // 1. Pixel 0 lands at -0.25, where both neighbours are clamped to texel 0, so the
                // border texel repeats.
                float t = (i + (g + 0.5f) / grid - origin) * scale - 0.5f;
                int t0 = int(std::floor(t));
                out[std::size_t(i - from) * grid + g] = {std::clamp(t0, 0, size - 1), std::clamp(t0 + 1, 0, size - 1),
                                                         t - t0};
            }
    };
    thread_local std::vector<Tap> columns, rows;
    taps(x0, x1, dst.x, sx, iw, columns);
    taps(y0, y1, dst.y, sy, ih, rows);
    std::vector<Ink> inks;
    // Pixels skipped below, by the mask or for being transparent, keep this ink with alpha 0, so
    // the rows stay complete for the running pointer.
    if (keep) inks.assign(std::size_t(x1 - x0) * std::size_t(y1 - y0), Ink{0, 0, 0, 0, 0});
    for (int y = y0; y < y1; ++y) {
        float cy = clamp01(std::min(float(y + 1), dst.y + dst.h) - std::max(float(y), dst.y));
        const Tap* row = &rows[std::size_t(y - y0) * grid];
        for (int x = x0; x < x1; ++x) {
            if (!inFill(fill, dst, x + 0.5f, y + 0.5f)) continue;
            float cx = clamp01(std::min(float(x + 1), dst.x + dst.w) - std::max(float(x), dst.x));
            const Tap* column = &columns[std::size_t(x - x0) * grid];
            float r = 0, g = 0, b = 0, a = 0;
            for (int gy = 0; gy < grid; ++gy)
                for (int gx = 0; gx < grid; ++gx) {
                    const Tap &tu = column[gx], &tv = row[gy];
                    float fu = tu.weight, fv = tv.weight;
                    for (int k = 0; k < 4; ++k) {
                        // Bit 0 of k picks the column and bit 1 the row. The four weights add up
                        // to 1: 0.25 across and 0.5 down give 0.375, 0.125, 0.375 and 0.125.
                        int uu = (k & 1) ? tu.far : tu.near, vv = (k >> 1) ? tv.far : tv.near;
                        float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                        const std::uint8_t* s = &src[(std::size_t(vv) * iw + uu) * 4];
                        // Colours are weighted by their alpha, so the hidden colour of transparent
                        // texels does not bleed into the edges. Opaque red averaged evenly with a
                        // transparent texel stays pure red at half alpha.
                        float sa = s[3] * wgt;
                        r += s[0] * sa, g += s[1] * sa, b += s[2] * sa, a += sa;
                    }
                }
            // Nothing visible was sampled, and the colour below divides by a.
            if (a <= 0) continue;
            Color c{r / a / 255.0f * tint.r, g / a / 255.0f * tint.g, b / a / 255.0f * tint.b,
                    a / (255.0f * grid * grid) * tint.a};
            Ink ink = inkOf(c);
            // Edge coverage goes into the alpha, so that a kept ink can be blended later with
            // coverage 1.
            ink.a *= cx * cy;
            if (keep) inks[std::size_t(y - y0) * std::size_t(x1 - x0) + std::size_t(x - x0)] = ink;
            else blend(&px[(std::size_t(y) * cw + x) * 4], ink, 1.0f);
        }
    }
    if (!keep) return;
    const Ink* ink = inks.data();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++ink) blend(&px[(std::size_t(y) * cw + x) * 4], *ink, 1.0f);
    kept.insert(kept.begin(), Kept{src.data(), iw, ih, fingerprint, dst, tint, fill, x0, y0, x1, y1, std::move(inks)});
    // Walks from the newest entry and cuts the list where the count or the pixel total goes over
    // its limit. With 3, 1 and 1 million pixels the third is dropped. The newest stays however
    // large it is.
    std::size_t pixels = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        pixels += kept[i].inks.size();
        if (i > 0 && (i >= kKept || pixels > kKeptPixels)) {
            kept.resize(i);
            break;
        }
    }
}

void Painter::drawMask(const Mask& mask, int x, int y, Color c) {
    if (c.a <= 0) return;
    if (list_) {
        DrawCommand k;
        k.kind = DrawCommand::Kind::Mask;
        k.mask = &mask;
        k.x = x, k.y = y;
        k.color = c;
        k.clip = clipOf(clipX0_, clipY0_, clipX1_, clipY1_);
        list_->add(std::move(k));
        return;
    }
    const Ink ink = inkOf(c);
    // Cut to the clip before indexing: a mask placed at x = -3 on an open clip starts with its own
    // column 3.
    const int x0 = std::max(clipX0_, x), x1 = std::min(clipX1_, x + mask.width);
    const int y0 = std::max(clipY0_, y), y1 = std::min(clipY1_, y + mask.height);
    auto& px = canvas_.rgba();
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            std::uint8_t m = mask.alpha[std::size_t(yy - y) * mask.width + (xx - x)];
            if (m) blend(&px[(std::size_t(yy) * canvas_.width() + xx) * 4], ink, m / 255.0f);
        }
}

// Runs clockwise on the screen, as do the rounded rectangle and the ellipse, so reversing one of
// them cuts a hole in another.
Path Painter::rectPath(Rect r) { return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}; }

Path Painter::roundedRectPath(Rect r, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    if (radius < 0.5f) return rectPath(r);
    Path p;
    // Radius 12 gives 6 steps and so 7 points to a corner. The straight sides need no points of
    // their own: they join the last point of one corner to the first of the next.
    const int steps = std::clamp(int(radius / 2), 3, 12);
    const Vec2 corners[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int c = 0; c < 4; ++c) {
        float start = -kPi / 2 + c * kPi / 2;  // clockwise on the screen from the top-right corner
        for (int i = 0; i <= steps; ++i) {
            float a = start + (kPi / 2) * i / steps;
            p.push_back({corners[c].x + std::cos(a) * radius, corners[c].y + std::sin(a) * radius});
        }
    }
    return p;
}

Path Painter::ellipsePath(Vec2 centre, float rx, float ry, int segments) {
    // A radius of 50 gets 40 segments, 15 or less gets 12, and 120 or more gets 96. The first
    // point is not repeated at the end, since filling closes the contour.
    if (segments <= 0) segments = std::clamp(int(std::max(rx, ry) * 0.8f), 12, 96);
    Path p;
    p.reserve(std::size_t(segments));
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * i / segments;
        p.push_back({centre.x + std::cos(a) * rx, centre.y + std::sin(a) * ry});
    }
    return p;
}

// The outline stays the same but each edge changes direction, so its winding counts against a
// contour of the usual direction.
Path Painter::reversed(Path p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// The turn is about the path's own (0, 0), so a shape that should spin in place has to be built
// around that point. At 90 degrees (1, 0) becomes (0, 1), which is downwards.
Path Painter::transformed(const Path& p, Vec2 origin, float degrees) {
    float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    Path out;
    out.reserve(p.size());
    for (Vec2 v : p) out.push_back({origin.x + v.x * c - v.y * s, origin.y + v.x * s + v.y * c});
    return out;
}

}  // namespace haul
