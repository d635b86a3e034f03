#include "runtime/render/KeptBase.h"

#include <algorithm>
#include <cstring>

namespace haul {

namespace {

/// Whether the list's first command covers every pixel of the canvas with an opaque ink, so
/// that painting any part of it again needs nothing from before.
bool coversAll(const DrawList& list, int w, int h) {
    if (list.empty()) return false;
    const DrawCommand& c = list.commands().front();
    if (c.kind != DrawCommand::Kind::Fill || c.color.a < 1 || c.contours.size() != 1 || c.contours[0].size() != 4)
        return false;
    const Path& q = c.contours[0];
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (Vec2 v : q)
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    const bool aligned = (q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x) ||
                         (q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y);
    return aligned && minX <= 0 && minY <= 0 && maxX >= float(w) && maxY >= float(h) && c.clip == PixelRect{0, 0, w, h};
}

}  // namespace

void KeptBase::forget() {
    valid_ = false;
    last_.clear();
}

void KeptBase::draw(DrawList&& list, Canvas& canvas) {
    const int w = canvas.width(), h = canvas.height();
    const PixelRect all{0, 0, w, h};
    keptLast_ = false;
    repainted_ = (long long)w * h;
    if (!coversAll(list, w, h)) {
        Painter painter(canvas);
        list.draw(painter, all);
        forget();
        return;
    }
    if (kept_ && (kept_->width() != w || kept_->height() != h)) kept_.reset(), valid_ = false;
    // Where this list differs from the last; all of it when there is no last.
    // It stands still when most of its commands are as they were and what changed is not
    // much of the picture: painting that again and copying the picture is then less than
    // drawing it all (a camera that moves changes every command but the ground's).
    long long area = 0;
    std::vector<PixelRect> dirty;
    bool still = false;
    if (!last_.empty()) {
        std::vector<PixelRect> changed = list.changedSince(last_);
        still = changed.size() * 5 <= list.commands().size() + last_.commands().size();
        if (still) dirty = joinedRects(std::move(changed));
        for (const PixelRect& d : dirty) area += (long long)(d.x1 - d.x0) * (d.y1 - d.y0);
        still = still && area * 3 <= (long long)w * h;
    }
    if (!still || !valid_) {
        // Moving all over (or not kept yet): straight onto the canvas. A picture that changed
        // only in places is kept for the next frame.
        Painter painter(canvas);
        list.draw(painter, all);
        if (still) {
            if (!kept_) kept_ = std::make_unique<Canvas>(w, h);
            std::memcpy(kept_->rgba().data(), canvas.rgba().data(), canvas.rgba().size());
        }
        valid_ = still;
        last_ = std::move(list);
        return;
    }
    Painter painter(*kept_);
    repainted_ = 0;
    for (const PixelRect& d : dirty) {
        const PixelRect r = d & all;
        if (r.empty()) continue;
        list.draw(painter, r);
        repainted_ += (long long)(r.x1 - r.x0) * (r.y1 - r.y0);
    }
    std::memcpy(canvas.rgba().data(), kept_->rgba().data(), canvas.rgba().size());
    keptLast_ = true;
    last_ = std::move(list);
}

}  // namespace haul
