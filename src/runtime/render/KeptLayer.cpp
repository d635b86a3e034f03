#include "runtime/render/KeptLayer.h"

#include <algorithm>
#include <cstring>

#include "runtime/render/Spans.h"

namespace haul {

namespace {

/// Joins rectangles that overlap, so that no pixel is painted again twice.
std::vector<PixelRect> joined(std::vector<PixelRect> rects) {
    constexpr std::size_t kMost = 24;  // past this many, one rectangle round them all
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < rects.size() && !again; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].overlaps(rects[j])) {
                    rects[i] = rects[i] | rects[j];
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    again = true;
                    break;
                }
        if (rects.size() > kMost) {
            PixelRect all;
            for (const PixelRect& r : rects) all = all | r;
            return {all};
        }
    }
    return rects;
}

}  // namespace

void KeptLayer::forget() {
    layer_.reset();
    last_.clear();
}

void KeptLayer::markTiles() {
    std::fill(tiles_.begin(), tiles_.end(), 0);
    for (const DrawCommand& c : last_.commands()) {
        const PixelRect& b = c.bounds;
        for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile && ty < rows_; ++ty)
            std::memset(&tiles_[std::size_t(ty) * columns_ + b.x0 / kTile], 1,
                        std::size_t(std::min(columns_ - 1, (b.x1 - 1) / kTile) - b.x0 / kTile + 1));
    }
}

void KeptLayer::drawOver(DrawList&& list, Canvas& canvas) {
    const int w = canvas.width(), h = canvas.height();
    std::vector<PixelRect> dirty;
    if (!layer_ || layer_->width() != w || layer_->height() != h) {
        layer_ = std::make_unique<Canvas>(w, h, Color{0, 0, 0, 0});
        last_.clear();
        dirty.push_back({0, 0, w, h});
        columns_ = (w + kTile - 1) / kTile, rows_ = (h + kTile - 1) / kTile;
        tiles_.assign(std::size_t(columns_) * rows_, 0);
    } else {
        dirty = joined(list.changedSince(last_));
    }
    repainted_ = 0;
    if (!dirty.empty()) {
        Painter painter(*layer_);
        auto& px = layer_->rgba();
        for (const PixelRect& d : dirty) {
            const PixelRect r = d & PixelRect{0, 0, w, h};
            if (r.empty()) continue;
            for (int y = r.y0; y < r.y1; ++y)
                std::memset(&px[(std::size_t(y) * w + r.x0) * 4], 0, std::size_t(r.x1 - r.x0) * 4);
            list.draw(painter, r);
            repainted_ += (long long)(r.x1 - r.x0) * (r.y1 - r.y0);
        }
    }
    last_ = std::move(list);
    if (!dirty.empty()) markTiles();
    // Over the canvas, square by square where the list painted.
    const auto& src = layer_->rgba();
    auto& dst = canvas.rgba();
    for (int ty = 0; ty < rows_; ++ty) {
        const std::uint8_t* marks = &tiles_[std::size_t(ty) * columns_];
        for (int tx = 0; tx < columns_;) {
            if (!marks[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < columns_ && marks[end]) ++end;
            const int x0 = tx * kTile, x1 = std::min(w, end * kTile);
            for (int y = ty * kTile; y < std::min(h, (ty + 1) * kTile); ++y) {
                const std::size_t at = (std::size_t(y) * w + x0) * 4;
                spans::over(&dst[at], &src[at], x1 - x0);
            }
            tx = end;
        }
    }
}

}  // namespace haul
