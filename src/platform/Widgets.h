#pragma once
// User-interface widgets. Each is a component on a scene object; the object's RectTransform
// gives where it is drawn on the canvas.
#include <string>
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
