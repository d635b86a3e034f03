#pragma once
// Where the scenes' widgets land on a screen of any shape. Scenes are written for a canvas of
// 1280 x 720 units; on the screen that canvas is drawn as large as it fits, centred, and the
// units go on past its sides where the screen is wider or taller (to negative units on the
// left and top). A widget's anchor then moves it to the screen's edges, keeps it centred, or
// stretches it across (see Anchor in platform/Widgets.h), so that nothing is cut and nothing
// is left in bars. Widget rectangles, draw lists and pointer positions are all in these
// units; `toPixels` gives the screen's pixels.
#include "platform/Math.h"
#include "platform/Widgets.h"

namespace haul {

class GameObject;

struct ScreenLayout {
    static constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

    int width = 1280, height = 720;  // the screen, in pixels
    float scale = 1;                 // pixels per canvas unit
    float originX = 0, originY = 0;  // where the canvas's (0, 0) lands, in pixels

    ScreenLayout() = default;
    ScreenLayout(int widthPx, int heightPx);

    /// The part of the units the screen shows: the canvas and what lies beside it.
    Rect visible() const;
    /// How far the screen reaches past the canvas on each side, in units.
    float extraX() const { return (float(width) / scale - kCanvasWidth) / 2; }
    float extraY() const { return (float(height) / scale - kCanvasHeight) / 2; }
    /// A screen taller than it is wide: too narrow for the game's screens.
    bool portrait() const { return height > width; }

    /// The rectangle as the anchor places it (both in units).
    Rect place(Rect r, Anchor a) const;
    /// The anchor a widget keeps by: its own, else the full-canvas one for a rectangle as large
    /// as the canvas, else its parent's (a stretched axis read as centred).
    static Anchor effective(const Anchor& own, Rect r, const Anchor& parent);
    /// Where an object's RectTransform lands, in units, its parents' anchors followed.
    Rect rectOf(const GameObject& object) const;
    /// Units to pixels. A rectangle as large as the canvas covers the whole screen (a backdrop,
    /// a dimming layer drawn by code, not by a scene).
    Rect toPixels(Rect r) const;
    /// A pixel point in units.
    Vec2 toUnits(float px, float py) const { return {(px - originX) / scale, (py - originY) / scale}; }
};

}  // namespace haul
