/*
 * Keeps a list's painting in a transparent image between frames, repaints only what changed and
 * lays the image over the canvas. drawOver() compares the new list with last_, clears and redraws
 * the rectangles that differ, then stores the list, because markTiles() reads it from there. Each
 * square has a kind in tiles_, which lets the final pass skip empty squares, copy opaque ones and
 * blend the rest. After forget() or a change of canvas size the whole layer is painted again.
 */
#include "runtime/render/KeptLayer.h"

#include <algorithm>
#include <cstring>

#include "runtime/render/Spans.h"

namespace haul {

// tiles_ is left alone on purpose: the next whole repaint uses it to find the squares that still
// hold old pixels.
void KeptLayer::forget() {
    whole_ = true;
    last_.clear();
}

void KeptLayer::markTiles() {
    // The squares the list's commands may paint; one that was marked before keeps its kind
    // (the squares painted again are looked at after this).
    before_ = tiles_;
    std::fill(tiles_.begin(), tiles_.end(), kNone);
    for (const DrawCommand& c : last_.commands()) {
        // The far edges are exclusive, hence the - 1: a command from x 30 to 70 marks squares 0 to
        // 2.
        const PixelRect& b = c.bounds;
        for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile && ty < rows_; ++ty)
            std::memset(&tiles_[std::size_t(ty) * columns_ + b.x0 / kTile], kSome,
                        std::size_t(std::min(columns_ - 1, (b.x1 - 1) / kTile) - b.x0 / kTile + 1));
    }
    // Squares new to the list stay kSome until kindOf() looks at them; blending is right for any
    // content, only slower.
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i] != kNone && before_[i] != kNone) tiles_[i] = before_[i];
}

void KeptLayer::drawOver(DrawList&& list, Canvas& canvas) {
    const int w = canvas.width(), h = canvas.height();
    if (!layer_ || layer_->width() != w || layer_->height() != h) {
        layer_ = std::make_unique<Canvas>(w, h, Color{0, 0, 0, 0});
        // Rounded up, so a width of 100 gives 4 columns, the last one 4 pixels wide.
        columns_ = (w + kTile - 1) / kTile, rows_ = (h + kTile - 1) / kTile;
        tiles_.assign(std::size_t(columns_) * rows_, 0);
        whole_ = true;
    }
    auto& px = layer_->rgba();
    auto clear = [&](const PixelRect& r) {
        for (int y = r.y0; y < r.y1; ++y)
            std::memset(&px[(std::size_t(y) * w + r.x0) * 4], 0, std::size_t(r.x1 - r.x0) * 4);
    };
    Painter painter(*layer_);
    repainted_ = 0;
    bool changed = whole_;
    std::vector<PixelRect> repaint;  // the places painted again, whose squares are looked at again
    if (whole_) {
        repaint.push_back({0, 0, w, h});
        // Whatever the layer holds lies in the squares marked for the last list.
        for (int ty = 0; ty < rows_; ++ty)
            for (int tx = 0; tx < columns_; ++tx)
                if (tiles_[std::size_t(ty) * columns_ + tx])
                    clear(PixelRect{tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile} &
                          PixelRect{0, 0, w, h});
        list.draw(painter, {0, 0, w, h});
        repainted_ = (long long)w * h;
        whole_ = false;
    } else {
        for (const PixelRect& d : joinedRects(list.changedSince(last_))) {
            const PixelRect r = d & PixelRect{0, 0, w, h};
            if (r.empty()) continue;
            // Old pixels must go first, or translucent commands would blend over their own earlier
            // painting.
            clear(r);
            list.draw(painter, r);
            repaint.push_back(r);
            repainted_ += (long long)(r.x1 - r.x0) * (r.y1 - r.y0);
            changed = true;
        }
    }
    last_ = std::move(list);
    if (changed) {
        markTiles();
        // The squares painted again: clear, opaque, or some of each.
        for (const PixelRect& r : repaint)
            for (int ty = r.y0 / kTile; ty <= (r.y1 - 1) / kTile; ++ty)
                for (int tx = r.x0 / kTile; tx <= (r.x1 - 1) / kTile; ++tx) {
                    std::uint8_t& t = tiles_[std::size_t(ty) * columns_ + tx];
                    // An unmarked square is not scanned: no command reaches it, so clearing has
                    // left nothing there.
                    if (t) t = kindOf(tx, ty);
                }
    }
    // Over the canvas, where the list painted: row by row, the runs of squares of a kind.
    const auto& src = layer_->rgba();
    auto& dst = canvas.rgba();
    std::vector<Run>& runs = runs_;
    for (int ty = 0; ty < rows_; ++ty) {
        const std::uint8_t* kinds = &tiles_[std::size_t(ty) * columns_];
        runs.clear();
        for (int tx = 0; tx < columns_; ++tx) {
            if (kinds[tx] == kNone || kinds[tx] == kClear) continue;
            int end = tx;
            while (end < columns_ && kinds[end] == kinds[tx]) ++end;
            runs.push_back({tx * kTile, std::min(w, end * kTile), kinds[tx] == kOpaque});
            tx = end - 1;
        }
        for (int y = ty * kTile; y < std::min(h, (ty + 1) * kTile); ++y)
            for (const Run& run : runs) {
                // Layer and canvas have the same size, so one offset serves both.
                const std::size_t at = (std::size_t(y) * w + run.x0) * 4;
                if (run.opaque) std::memcpy(&dst[at], &src[at], std::size_t(run.x1 - run.x0) * 4);
                else spans::over(&dst[at], &src[at], run.x1 - run.x0);
            }
    }
}

// Expects a square inside the layer. It stops after the first row that rules out both clear and
// opaque.
std::uint8_t KeptLayer::kindOf(int tx, int ty) const {
    const int w = layer_->width(), h = layer_->height();
    const auto& px = layer_->rgba();
    bool clear = true, opaque = true;
    for (int y = ty * kTile; y < std::min(h, (ty + 1) * kTile) && (clear || opaque); ++y) {
        const std::uint8_t* p = &px[(std::size_t(y) * w + std::size_t(tx) * kTile) * 4];
        for (int x = tx * kTile; x < std::min(w, (tx + 1) * kTile); ++x, p += 4) {
            clear = clear && p[3] == 0;
            opaque = opaque && p[3] == 255;
        }
    }
    return clear ? kClear : opaque ? kOpaque : kSome;
}

}  // namespace haul
