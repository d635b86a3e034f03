#include "runtime/render/KeptLayer.h"

#include <algorithm>
#include <cstring>

#include "runtime/render/Spans.h"

namespace haul {

void KeptLayer::forget() {
    whole_ = true;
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
    if (!layer_ || layer_->width() != w || layer_->height() != h) {
        layer_ = std::make_unique<Canvas>(w, h, Color{0, 0, 0, 0});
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
    if (whole_) {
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
            clear(r);
            list.draw(painter, r);
            repainted_ += (long long)(r.x1 - r.x0) * (r.y1 - r.y0);
            changed = true;
        }
    }
    last_ = std::move(list);
    if (changed) markTiles();
    // Over the canvas, where the list painted: row by row, the runs of marked squares.
    const auto& src = layer_->rgba();
    auto& dst = canvas.rgba();
    std::vector<std::pair<int, int>>& runs = runs_;
    for (int ty = 0; ty < rows_; ++ty) {
        const std::uint8_t* marks = &tiles_[std::size_t(ty) * columns_];
        runs.clear();
        for (int tx = 0; tx < columns_; ++tx) {
            if (!marks[tx]) continue;
            int end = tx;
            while (end < columns_ && marks[end]) ++end;
            runs.push_back({tx * kTile, std::min(w, end * kTile)});
            tx = end;
        }
        for (int y = ty * kTile; y < std::min(h, (ty + 1) * kTile); ++y)
            for (auto [x0, x1] : runs) {
                const std::size_t at = (std::size_t(y) * w + x0) * 4;
                spans::over(&dst[at], &src[at], x1 - x0);
            }
    }
}

}  // namespace haul
