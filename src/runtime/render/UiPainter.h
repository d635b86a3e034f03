#pragma once
// User-interface drawing in canvas units (the 1280 x 720 canvas of the scenes, drawn as large
// as it fits on the image, centred, its units going on past its sides: see ScreenLayout),
// scaled to the pixels of the image being drawn. Each thing drawn is also written to the draw
// list, which pointer hit tests and tests read.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "runtime/render/Painter.h"
#include "runtime/render/ScreenLayout.h"

namespace haul {

class FontCache;
class SpriteLibrary;

/// One thing drawn on the canvas, in drawing order.
struct DrawItem {
    enum class Kind { Panel, Image, Button, Slider, Text, TextArea, Overlay };
    Kind kind = Kind::Panel;
    Ref<GameObject> object;  // the scene object it belongs to (none for text areas, overlays)
    Rect rect;               // canvas units
    bool blocksPointer = false;
    std::string action;  // overlay controls: what a press does
    std::string text;    // texts: what was written
};

class UiPainter {
public:
    UiPainter(Painter& painter, FontCache& fonts, SpriteLibrary& sprites, std::vector<DrawItem>& items,
              Insets safeArea = {});

    Painter& painter() { return painter_; }
    FontCache& fonts() { return fonts_; }
    float scale() const { return layout_.scale; }
    const ScreenLayout& layout() const { return layout_; }
    Rect toPixels(Rect canvasRect) const { return layout_.toPixels(canvasRect); }

    void fill(Rect r, Color c, float radius = 0);
    void border(Rect r, Color c, float width, float radius = 0);
    /// The sprite scaled into the rectangle and tinted; without a sprite (or with a name that
    /// has no file) a plain rectangle of the colour. Both obey the fill mask.
    void sprite(std::string_view name, Rect r, Color tint, FillMask fill = {});
    /// A picture drawn over a rectangle its layout stretched: at the shape `drawn` gave it,
    /// scaled to cover the rectangle and centred on it, what lies outside cut off (a
    /// backdrop shows more or less of itself, never squeezed). Plain shapes stretch.
    void spriteCovering(std::string_view name, Rect r, Rect drawn, Color tint);
    /// Text in the rectangle: wrapped to its width, centred vertically, aligned "left",
    /// "center" or "right"; shrunk (to half its size at most) when the lines do not fit.
    void text(Rect r, std::string_view text, int fontSize, Color c, std::string_view alignment, bool bold,
              bool top = false);
    void record(DrawItem item) { items_.push_back(std::move(item)); }

private:
    Painter& painter_;
    FontCache& fonts_;
    SpriteLibrary& sprites_;
    std::vector<DrawItem>& items_;
    ScreenLayout layout_;
};

}  // namespace haul
