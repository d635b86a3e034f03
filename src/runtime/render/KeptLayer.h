#pragma once
// A layer of the picture kept from one frame to the next: what a draw list paints, on a
// see-through image of the canvas's size, laid over the canvas. Each frame only the parts
// that the list changed since the last frame are painted again (the commands that differ,
// and everything else under them, cut to them); the rest of the layer is as it was, and a
// layer painted again from nothing gives the same pixels.
#include <memory>
#include <vector>

#include "runtime/render/Canvas.h"
#include "runtime/render/DrawList.h"

namespace haul {

class KeptLayer {
public:
    /// Paints what changed of the list into the layer, then lays the layer over the canvas.
    void drawOver(DrawList&& list, Canvas& canvas);
    /// The next frame paints the whole layer again.
    void forget();

    /// The pixels the last frame painted again.
    long long repainted() const { return repainted_; }

    static constexpr int kTile = 32;  // the layer is laid over the canvas in squares of this side

private:
    void markTiles();
    std::uint8_t kindOf(int tx, int ty) const;

    // What a square of the layer holds: nothing painted there, or painted and then clear,
    // opaque, or some of each.
    static constexpr std::uint8_t kNone = 0, kClear = 1, kOpaque = 2, kSome = 3;
    struct Run {
        int x0, x1;
        bool opaque;
    };

    std::unique_ptr<Canvas> layer_;
    DrawList last_;
    bool whole_ = true;                         // the next frame paints the whole layer
    std::vector<std::uint8_t> tiles_, before_;  // the kind of each square (before_: scratch)
    int columns_ = 0, rows_ = 0;
    std::vector<Run> runs_;  // scratch: the runs of a row of squares
    long long repainted_ = 0;
};

}  // namespace haul
