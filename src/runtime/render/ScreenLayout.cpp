/*
 * Fits the canvas into what the insets leave of a screen, then maps rectangles from scene units to
 * pixels. The constructor settles the scale and origin that the other conversions read. A widget's
 * rectangle goes through effective to find its anchor, then place to shift it in units, and
 * toPixels comes last.
 */
#include "runtime/render/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Object.h"

namespace haul {

namespace {

bool coversCanvas(Rect r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= ScreenLayout::kCanvasWidth && r.y + r.h >= ScreenLayout::kCanvasHeight;
}

/// One axis: the start and length of a span, moved or stretched by `extra` on both sides.
void placeAxis(float& at, float& len, Anchor::Side side, float extra) {
    // On a 1600 x 720 screen without insets the scale is 1 and extra is 160, so a Near x of 20
    // becomes -140, a Far x of 1200 becomes 1360, and a stretched 0 to 1280 runs from -160 to
    // 1440.
    switch (side) {
        case Anchor::Side::Near: at -= extra; break;
        case Anchor::Side::Centre: break;
        case Anchor::Side::Far: at += extra; break;
        case Anchor::Side::Stretch:
            at -= extra;
            len += 2 * extra;
            break;
    }
}

}  // namespace

ScreenLayout::ScreenLayout(int widthPx, int heightPx, Insets safeArea)
    : width(std::max(1, widthPx)), height(std::max(1, heightPx)) {
    // No inset below nothing, and the pair of each axis leaves at least half of it.
    auto cut = [](float& a, float& b, float side) {
        a = std::isfinite(a) ? std::max(0.0f, a) : 0.0f;
        b = std::isfinite(b) ? std::max(0.0f, b) : 0.0f;
        // Shrinks both insets in proportion: 600 and 400 on a side of 1000 become 300 and 200.
        // This keeps scale above zero, which the divisions by it rely on.
        if (a + b > side / 2) {
            const float k = side / 2 / (a + b);
            a *= k, b *= k;
        }
    };
    safe = safeArea;
    cut(safe.left, safe.right, float(width));
    cut(safe.top, safe.bottom, float(height));
    const float w = float(width) - safe.left - safe.right, h = float(height) - safe.top - safe.bottom;
    scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    originX = safe.left + (w - kCanvasWidth * scale) / 2;
    originY = safe.top + (h - kCanvasHeight * scale) / 2;
}

Rect ScreenLayout::visible() const {
    return {-originX / scale, -originY / scale, float(width) / scale, float(height) / scale};
}

Rect ScreenLayout::safeArea() const {
    return {(safe.left - originX) / scale, (safe.top - originY) / scale,
            (float(width) - safe.left - safe.right) / scale, (float(height) - safe.top - safe.bottom) / scale};
}

Rect ScreenLayout::place(Rect r, Anchor a) const {
    placeAxis(r.x, r.w, a.x, extraX());
    placeAxis(r.y, r.h, a.y, extraY());
    return r;
}

Anchor ScreenLayout::effective(const Anchor& own, Rect r, const Anchor& parent) {
    if (own.set) return own;
    Anchor a;
    if (coversCanvas(r)) {
        a.x = a.y = Anchor::Side::Stretch;
        return a;
    }
    // A child of a stretched panel keeps its own size, centred, instead of growing with the panel.
    a.x = parent.x == Anchor::Side::Stretch ? Anchor::Side::Centre : parent.x;
    a.y = parent.y == Anchor::Side::Stretch ? Anchor::Side::Centre : parent.y;
    return a;
}

Rect ScreenLayout::rectOf(const GameObject& object) const {
    // The anchors from the root down to the object.
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
    Anchor anchor;
    Rect rect{};
    // Root first, since each anchor may fall back on the one above. Parent rectangles are not
    // added up: the last one found is placed, an ancestor's if the object has no RectTransform.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto* rt = (*it)->GetComponent<RectTransform>();
        if (!rt) continue;
        anchor = effective(rt->anchor, rt->rect, anchor);
        rect = rt->rect;
    }
    return place(rect, anchor);
}

Rect ScreenLayout::toPixels(Rect r) const {
    // Anchors reach only the safe area's edges, so a backdrop is widened here to run under the
    // insets too.
    if (coversCanvas(r)) {
        // As large as the canvas: to the screen's edges, and on beyond them as far as it goes.
        Rect v = visible();
        float x0 = std::min(r.x, v.x), y0 = std::min(r.y, v.y);
        float x1 = std::max(r.x + r.w, v.x + v.w), y1 = std::max(r.y + r.h, v.y + v.h);
        return {originX + x0 * scale, originY + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
    }
    return {originX + r.x * scale, originY + r.y * scale, r.w * scale, r.h * scale};
}

}  // namespace haul
