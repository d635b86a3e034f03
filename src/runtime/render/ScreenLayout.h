#pragma once
// Where the scenes' widgets land on a screen of any shape. Scenes are written for a canvas of
// 1280 x 720 units; on the screen that canvas is drawn as large as it fits, centred, and the
// units go on past its sides where the screen is wider or taller (to negative units on the
// left and top). A widget's anchor then moves it to the screen's edges, keeps it centred, or
// stretches it across (see Anchor in platform/Widgets.h), so that nothing is cut and nothing
// is left in bars. Widget rectangles, draw lists and pointer positions are all in these
// units; `toPixels` gives the screen's pixels.
//
// A screen may keep a safe area: insets along its edges where a phone's notch, rounded
// corners or home bar would hide or catch what lies there. The canvas is then fitted into the
// safe area and the anchors keep to its edges, while the backdrops (a rectangle as large as
// the canvas) still cover the whole screen. A desktop window has none.
#include "platform/Math.h"
#include "platform/Widgets.h"

namespace haul {

class GameObject;

/// Insets from a screen's edges, in its pixels.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

struct ScreenLayout {
    static constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

    int width = 1280, height = 720;  // the screen, in pixels
    float scale = 1;                 // pixels per canvas unit
    float originX = 0, originY = 0;  // where the canvas's (0, 0) lands, in pixels
    Insets safe;                     // the safe area's insets, in pixels

    ScreenLayout() = default;
    /// The insets are cut to leave at least half of the screen each way.
    ScreenLayout(int widthPx, int heightPx, Insets safeArea = {});

    /// The part of the units the screen shows: the canvas and what lies beside it.
    Rect visible() const;
    /// The part of the units inside the safe area (what lies clear of a notch or a home bar).
    Rect safeArea() const;
    /// How far the safe area reaches past the canvas on each side, in units (the whole screen
    /// when it has no insets).
    float extraX() const { return ((float(width) - safe.left - safe.right) / scale - kCanvasWidth) / 2; }
    float extraY() const { return ((float(height) - safe.top - safe.bottom) / scale - kCanvasHeight) / 2; }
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
