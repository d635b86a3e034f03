#pragma once
// User-interface widgets. Each is a component on a scene object; the object's RectTransform
// gives where it is drawn on the canvas.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

/// A sprite by name: art the renderer draws (generated art of assets/sprites, or a plain shape).
struct Sprite {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

/// The operations bound to a widget event, each the component type on its target object,
/// the operation's name and its argument (a static operation needs no target). A scene
/// file writes one as an object, several as an array of them; they run in that order.
struct Binding {
    Ref<GameObject> target;
    std::string type;
    std::string op;
    OpArg arg;
    std::vector<Binding> more;  // the further operations of the same event
    bool bound() const { return !op.empty(); }
    /// Runs the operations; a target gone or lacking the component writes an error line.
    void invoke() const;

private:
    void invokeOne() const;
};

/// Where a widget keeps when the screen is wider or taller than the 1280 x 720 canvas the
/// scene is written for, per axis: by its near edge (left, top), its centre, its far edge
/// (right, bottom), or stretched between both edges. A scene writes one word or two joined
/// by '-', the vertical first: "top-left", "top" (top, centred across), "left" (left,
/// centred up and down), "center", "bottom-right", "stretch" (both axes), "top-stretch" (the
/// top edge, the whole width), "stretch-left", "center-stretch", ... Unset, a widget moves
/// with its parent (a stretched parent's children keep its centre); one as large as the
/// canvas stretches.
struct Anchor {
    enum class Side : std::uint8_t { Near, Centre, Far, Stretch };
    Side x = Side::Centre, y = Side::Centre;
    bool set = false;
    friend bool operator==(const Anchor&, const Anchor&) = default;

    static bool parse(std::string_view text, Anchor& out) {
        auto side = [](std::string_view w, bool vertical, Side& s) {
            if (w == "center") s = Side::Centre;
            else if (w == "stretch") s = Side::Stretch;
            else if (w == (vertical ? "top" : "left")) s = Side::Near;
            else if (w == (vertical ? "bottom" : "right")) s = Side::Far;
            else return false;
            return true;
        };
        Anchor a;
        a.set = true;
        const auto dash = text.find('-');
        if (dash != std::string_view::npos) {
            if (!side(text.substr(0, dash), true, a.y) || !side(text.substr(dash + 1), false, a.x)) return false;
        } else if (text == "center" || text == "stretch") {
            side(text, true, a.y);
            side(text, false, a.x);
        } else if (!side(text, true, a.y) && !side(text, false, a.x)) {
            return false;
        }
        out = a;
        return true;
    }
    std::string name() const {
        if (!set) return "";
        static const char* const vertical[] = {"top", "center", "bottom", "stretch"};
        static const char* const horizontal[] = {"left", "center", "right", "stretch"};
        if (x == y && (x == Side::Centre || x == Side::Stretch)) return vertical[int(y)];
        if (x == Side::Centre && y != Side::Stretch) return vertical[int(y)];
        if (y == Side::Centre && x != Side::Stretch) return horizontal[int(x)];
        return std::string(vertical[int(y)]) + "-" + horizontal[int(x)];
    }
};

/// Where a widget sits on the canvas, in canvas pixels from the top left, and whether the
/// object draws a plain panel behind its children.
class RectTransform : public Component {
public:
    Rect rect;
    Color color{1, 1, 1, 0};  // alpha 0: draws nothing itself
    Sprite sprite;
    /// On-screen controls that stand in for a keyboard or a gamepad (pedals, steering): a
    /// desktop may leave this object and its children undrawn while those are in use.
    bool touchOnly = false;
    /// How it keeps to the screen's edges on a screen of another shape than the canvas.
    Anchor anchor;
    static void registerType(TypeBuilder<RectTransform>& t);
};

class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    Color color{0, 0, 0, 1};
    /// "left", "center" or "right".
    std::string alignment = "center";
    static void registerType(TypeBuilder<Text>& t);
};

class Button : public Component {
public:
    bool interactable = true;
    /// Drawn at the button's right end while it is not interactable (a lock on a locked level).
    Sprite disabledBadge;
    Binding onClick;
    Binding onPointerDown;
    Binding onPointerUp;
    /// The name of a desktop action ("horn", "lights", "pause", ...) whose key or gamepad
    /// button presses this button while it is shown: pointer-down as the key goes down,
    /// pointer-up and a click as it comes up. Empty for none.
    std::string shortcut;
    /// A press as the player makes it: nothing when not interactable or not active.
    void click();
    void pointerDown();
    void pointerUp();
    static void registerType(TypeBuilder<Button>& t);
};

class Image : public Component {
public:
    Sprite sprite;
    /// Shown in place of sprite when set.
    Sprite overrideSprite;
    Color color{1, 1, 1, 1};
    /// 0 to 1; how much of the image is drawn ("radial" fills clockwise from the top).
    float fillAmount = 1;
    std::string fillMethod = "horizontal";
    const Sprite& shownSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
    void setFillAmount(float f);
    static void registerType(TypeBuilder<Image>& t);
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    /// Sets the value clamped to the range.
    void setValue(float v);
    static void registerType(TypeBuilder<Slider>& t);
};

/// The immediate-mode drawing of OnGUI: calls are recorded for the frame being drawn.
class Gui {
public:
    virtual ~Gui() = default;
    virtual void TextArea(Rect screenRect, const std::string& text, const std::string& style) = 0;
};

}  // namespace haul
