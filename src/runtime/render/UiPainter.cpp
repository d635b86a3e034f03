/*
 * Turns rectangles in canvas units into painter calls in image pixels. toPixels places each
 * rectangle, and scale() sizes radii, line widths and fonts to match. Without a fill mask, sprite
 * tries the built-in shape names first, then the sprite library, and ends with a plain filled
 * rectangle; spriteCovering hands over to it unless it has an image whose shape may need cropping.
 * The painter, caches and item list are held by reference, so they must outlive this object.
 */
#include "runtime/render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/FontCache.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/render/SpriteLibrary.h"

namespace haul {

UiPainter::UiPainter(Painter& painter, FontCache& fonts, SpriteLibrary& sprites, std::vector<DrawItem>& items,
                     Insets safeArea)
    : painter_(painter),
      fonts_(fonts),
      sprites_(sprites),
      items_(items),
      layout_(painter.width(), painter.height(), safeArea) {}

void UiPainter::fill(Rect r, Color c, float radius) {
    if (radius > 0) painter_.fillRoundedRect(toPixels(r), radius * scale(), c);
    else painter_.fillRect(toPixels(r), c);
}

void UiPainter::border(Rect r, Color c, float width, float radius) {
    painter_.strokeRoundedRect(toPixels(r), radius * scale(), width * scale(), c);
}

void UiPainter::sprite(std::string_view name, Rect r, Color tint, FillMask fill) {
    // Plain shapes, drawn crisp at any size (a fill mask does not apply to them).
    if (fill.method == FillMask::Method::Full) {
        // A third of the shorter side, at most 16: a 30 x 60 rectangle gets radius 10.
        if (name == "rounded") return this->fill(r, tint, std::min(16.0f, std::min(r.w, r.h) / 3));
        if (name == "circle") {
            Rect px = toPixels(r);
            return painter_.fillEllipse({px.x + px.w / 2, px.y + px.h / 2}, px.w / 2, px.h / 2, tint);
        }
        if (name == "ring") {
            Rect px = toPixels(r);
            float rad = std::min(px.w, px.h) / 2;
            return painter_.strokeCircle({px.x + px.w / 2, px.y + px.h / 2}, rad, std::max(2.0f, rad * 0.18f), tint);
        }
        if (name == "button" || name == "panel") {
            float radius = name == "button" ? std::min(12.0f, r.h / 3) : std::min(18.0f, std::min(r.w, r.h) / 4);
            this->fill(r, tint, radius);
            // The sheen's opacity follows the tint's, so a faded button fades whole.
            this->fill({r.x + 3, r.y + 3, r.w - 6, std::min(r.h * 0.42f, 40.0f)}, {1, 1, 1, 0.12f * tint.a}, radius);
            border(r, darker(tint, 0.6f), name == "button" ? 2 : 3, radius);
            return;
        }
    }
    // An empty name skips the library, which would otherwise list it as missing.
    const Canvas* image = name.empty() ? nullptr : sprites_.find(name);
    if (image) painter_.drawImage(*image, toPixels(r), tint, fill);
    else painter_.fillMasked(toPixels(r), tint, fill);
}

void UiPainter::spriteCovering(std::string_view name, Rect r, Rect drawn, Color tint) {
    const bool shape = name == "rounded" || name == "circle" || name == "ring" || name == "button" || name == "panel";
    const Canvas* image = name.empty() || shape ? nullptr : sprites_.find(name);
    if (!image || drawn.w <= 0 || drawn.h <= 0 || (drawn.w == r.w && drawn.h == r.h)) return sprite(name, r, tint);
    const Rect px = toPixels(r);
    // The larger ratio covers both sides: a 100 x 100 picture on 200 x 100 pixels at scale 1 grows
    // by 2 to 200 x 200, losing 50 pixels above and below.
    const float grow = std::max(px.w / (drawn.w * scale()), px.h / (drawn.h * scale()));
    const float w = drawn.w * scale() * grow, h = drawn.h * scale() * grow;
    const Rect saved = painter_.clip();
    painter_.setClip(px);
    painter_.drawImage(*image, {px.x + (px.w - w) / 2, px.y + (px.h - h) / 2, w, h}, tint);
    // Without this, later drawing would stay cut to this picture.
    painter_.setClip(saved);
}

void UiPainter::text(Rect r, std::string_view text, int fontSize, Color c, std::string_view alignment, bool bold,
                     bool top) {
    if (text.empty() || c.a <= 0 || fontSize <= 0 || !fonts_.available()) return;
    Rect px = toPixels(r);
    const int pad = int(std::round(2 * scale()));
    const int maxWidth = std::max(1, int(px.w) - 2 * pad);
    const int wanted = std::max(1, int(std::round(fontSize * scale())));
    int size = wanted;
    std::vector<std::string> lines = fonts_.wrap(text, size, bold, maxWidth);
    // Each step loses at least one pixel, so the loop ends: from 20 it tries 18, 16, 14, 12 and
    // 10, then stops even if the lines are still too tall.
    while (size > std::max(6, wanted / 2) && int(lines.size()) * fonts_.lineHeight(size, bold) > int(px.h) + pad) {
        size = std::max(std::max(6, wanted / 2), int(size * 0.9f));
        lines = fonts_.wrap(text, size, bold, maxWidth);
    }
    const int lineH = fonts_.lineHeight(size, bold);
    const int total = lineH * int(lines.size());
    // Centred lines that are still too tall stick out equally above and below.
    float y = top ? px.y + pad : px.y + (px.h - float(total)) / 2;
    for (const std::string& line : lines) {
        const Mask& m = fonts_.line(line, size, bold);
        float x = px.x + pad;
        if (alignment == "center") x = px.x + (px.w - float(m.width)) / 2;
        else if (alignment == "right") x = px.x + px.w - pad - float(m.width);
        painter_.drawMask(m, int(std::round(x)), int(std::round(y)), c);
        y += float(lineH);
    }
}

}  // namespace haul
