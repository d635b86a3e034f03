#pragma once
// What a Painter was asked to draw, kept instead of drawn: each fill, picture and mask with
// the clip it was given and the pixels it can touch. A list is drawn later, whole or only
// where a rectangle allows (a command cut by a clip paints inside it exactly what it would
// have painted there without one), and two lists can be set side by side to find what
// changed between two frames.
#include <cstdint>
#include <vector>

#include "runtime/render/Painter.h"

namespace haul {

/// A rectangle of whole pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect operator&(const PixelRect& o) const;
    PixelRect operator|(const PixelRect& o) const;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct DrawCommand {
    enum class Kind { Fill, Image, Masked, Mask };
    Kind kind = Kind::Fill;
    std::vector<Path> contours;     // Fill
    const Canvas* image = nullptr;  // Image
    const Mask* mask = nullptr;     // Mask
    Rect dst;                       // Image, Masked
    int x = 0, y = 0;               // Mask
    Color color;                    // the fill's colour, the picture's tint
    FillMask fill;                  // Image, Masked
    PixelRect clip;                 // the painter's clip when it was asked
    PixelRect bounds;               // the pixels it can touch (within the clip)
    PixelRect solid;                // the pixels it covers whole with an opaque ink (a plain rectangle's)
    std::uint64_t key = 0;          // a digest of all of the above, to find it again
};

/// Joins rectangles that overlap, so that no pixel is painted again twice; past a couple of
/// dozen, one rectangle round them all.
std::vector<PixelRect> joinedRects(std::vector<PixelRect> rects);

class DrawList {
public:
    void clear() { commands_.clear(); }
    bool empty() const { return commands_.empty(); }
    const std::vector<DrawCommand>& commands() const { return commands_; }

    /// Adds a command (its bounds and key are worked out here); one that can touch no pixel
    /// is left out.
    void add(DrawCommand c);

    /// Draws every command that touches the area, cut to it, in order; a command that a later
    /// opaque rectangle covers there is left out (it would change no pixel).
    void draw(Painter& painter, PixelRect area) const;

    /// What differs from the list of an earlier frame: the bounds of each command of either
    /// list that the other does not have in the same order. Pixels outside them are painted
    /// alike by both lists.
    std::vector<PixelRect> changedSince(const DrawList& before) const;

private:
    std::vector<DrawCommand> commands_;
    mutable std::vector<char> hidden_;  // scratch of draw()
};

}  // namespace haul
