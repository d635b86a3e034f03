#pragma once
// Drawing primitives on a Canvas, in canvas pixels: antialiased filled paths (and the shapes
// made of them), images scaled into rectangles with a tint and a fill mask, and coverage
// masks (rendered text). Everything blends source-over and is clipped to the clip rect.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "runtime/render/Canvas.h"
#include "runtime/render/Spans.h"

namespace haul {

/// An 8-bit coverage image: 0 is untouched, 255 fully covered.
struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
};

/// How much of an image is drawn: all of it, a part from the left, from the bottom, or a
/// sector clockwise from the top.
struct FillMask {
    enum class Method { Full, Horizontal, Vertical, Radial };
    Method method = Method::Full;
    float amount = 1;  // 0 to 1
};

using Path = std::vector<Vec2>;

/// One fill a Painter made: its contours in canvas pixels and its colour (see
/// Painter::recordFills).
struct FillRecord {
    std::vector<Path> contours;
    Color color;
};

class DrawList;

class Painter {
public:
    explicit Painter(Canvas& canvas);

    Canvas& canvas() { return canvas_; }
    int width() const { return canvas_.width(); }
    int height() const { return canvas_.height(); }

    /// Limits drawing to the rectangle (within the canvas); reset() opens the whole canvas.
    void setClip(Rect r);
    void resetClip();
    Rect clip() const;

    /// Fills closed contours by the non-zero winding rule: a contour running the other way
    /// round cuts a hole.
    void fillPaths(const std::vector<Path>& contours, Color c);
    /// The same, taking the contours (kept as they are while the painter keeps its commands).
    void fillPaths(std::vector<Path>&& contours, Color c);
    void fillPath(Path contour, Color c) {
        std::vector<Path> one;
        one.push_back(std::move(contour));
        fillPaths(std::move(one), c);
    }
    void fillRect(Rect r, Color c);
    void fillRoundedRect(Rect r, float radius, Color c);
    /// A border of the given width inside the rectangle's edge.
    void strokeRoundedRect(Rect r, float radius, float width, Color c);
    void fillEllipse(Vec2 centre, float rx, float ry, Color c);
    void fillCircle(Vec2 centre, float r, Color c) { fillEllipse(centre, r, r, c); }
    void strokeCircle(Vec2 centre, float r, float width, Color c);
    /// A line of the given width between two points, with square ends.
    void line(Vec2 a, Vec2 b, float width, Color c);

    /// Draws the image scaled into the rectangle (bilinear), each pixel multiplied by the tint.
    void drawImage(const Canvas& image, Rect dst, Color tint, FillMask fill = {});
    /// A solid rectangle limited by a fill mask (an image without a sprite).
    void fillMasked(Rect dst, Color c, FillMask fill);
    /// Paints the colour through a coverage mask whose top-left corner sits at (x, y).
    void drawMask(const Mask& mask, int x, int y, Color c);

    /// Every later fill of a path on this thread is also appended to `into` (nullptr stops):
    /// the work of a frame, for setting another rasteriser beside this one.
    static void recordFills(std::vector<FillRecord>* into);
    static std::vector<FillRecord>* recordingFills();

    /// While a list is given, what this painter is asked to draw is added to it instead of
    /// drawn (nullptr draws again).
    void keepIn(DrawList* list) { list_ = list; }

    // ---- shapes as paths, for callers that transform or combine them
    static Path rectPath(Rect r);
    static Path roundedRectPath(Rect r, float radius);
    static Path ellipsePath(Vec2 centre, float rx, float ry, int segments = 0);
    static Path reversed(Path p);
    /// Turns a path by the degrees (clockwise on the screen, where y points down), then moves
    /// it by the origin.
    static Path transformed(const Path& p, Vec2 origin, float degrees);

private:
    using Ink = spans::Ink;
    static Ink inkOf(Color c);
    static void blend(std::uint8_t* px, const Ink& ink, float coverage) { spans::blendPixel(px, ink, coverage); }
    /// An axis-aligned rectangle with fractional edges, without the scanline machinery.
    void fillAlignedRect(float x0, float y0, float x1, float y1, const Ink& ink);
    bool inFill(const FillMask& fill, Rect dst, float x, float y) const;

    struct Edge {
        float yTop, yBottom, xAtTop, dxdy;
        int dir;
    };

    Canvas& canvas_;
    DrawList* list_ = nullptr;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    // Scratch of path filling, kept between calls so that a frame allocates nothing.
    // One row of coverage, all 0 between rows: the differences of whole-pixel coverage and the
    // parts of the pixels edges cross (see Spans.h).
    std::vector<float> delta_, part_;
    std::vector<Edge> edges_;  // by top, then the active ones at the front
    std::vector<std::pair<float, int>> crossings_;
};

/// The colour with its alpha multiplied.
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
/// Mixes two colours: t = 0 gives a, t = 1 gives b.
inline Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace haul
