/*
 * Turns each SDL event into engine key events, input axes or button presses. handle() is the
 * entry: it converts window pixels to canvas coordinates, then refreshes the hover state through
 * moved() before down() or up() acts on the same point. Between a press and its release, pressed_,
 * pressedOverlay_ and joystick_ remember what the pointer took hold of, and up() settles and
 * clears all three. Button presses go through replay::pressButton, and ad presses are passed to
 * the engine as driver events before they are carried out.
 */
#include "runtime/desktop/InputMapper.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Registry.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/desktop/Window.h"
#include "runtime/replay/ReplayModule.h"
#include "sim/sdk/AdOverlay.h"

namespace haul {

InputMapper::InputMapper(Engine& engine, SceneRenderer& renderer, Window& window)
    : engine_(engine), renderer_(renderer), window_(window) {}

// Relies on SDL's key codes being consecutive within a-z, 0-9 and F1-F12, so an offset gives the
// name: SDLK_F1 + 4 becomes "f5". The back key and the keypad's Enter share a name with Escape and
// Return. An empty result makes key() drop the event.
std::string InputMapper::keyName(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "return";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        default: return {};
    }
}

// An ad overlay hides the buttons beneath it: the result is null and the overlay's action goes to
// overlayAction if one is given. In other cases overlayAction is left untouched, so callers pass
// in an empty string.
Button* InputMapper::buttonAt(float x, float y, std::string* overlayAction) const {
    const DrawItem* hit = renderer_.hit(x, y);
    if (!hit) return nullptr;
    if (hit->kind == DrawItem::Kind::Overlay) {
        if (overlayAction) *overlayAction = hit->action;
        return nullptr;
    }
    return SceneRenderer::buttonOf(*hit);
}

GameObject* InputMapper::joystickAt(float x, float y) const {
    GameObject* found = nullptr;
    engine_.forEachLiveComponent([&](Component& c) {
        auto* rt = dynamic_cast<RectTransform*>(&c);
        if (rt && rt->enabled() && rt->rect.contains(x, y) && c.name().find("Joystick") != std::string::npos &&
            !c.gameObject().GetComponent<Button>())
            found = &c.gameObject();  // the last one drawn is on top
        return true;
    });
    return found;
}

// Also serves as the release: with no stick held, or with one that has become inactive or lost its
// RectTransform, both axes are erased rather than set to zero. For a stick with x 100 and width
// 200 the centre is 200, so a pointer at 250 gives (250 - 200) / 100 = 0.5, and one at 400 is
// clamped to 1. The max with 1 keeps a rect without size from dividing by zero.
void InputMapper::steerJoystick(float x, float y) {
    auto* rt = joystick_.get() ? joystick_->GetComponent<RectTransform>() : nullptr;
    if (!rt || !joystick_->activeInHierarchy()) {
        engine_.input().axes.erase("Joystick X");
        engine_.input().axes.erase("Joystick Y");
        joystick_ = nullptr;
        return;
    }
    Rect r = rt->rect;
    engine_.input().axes["Joystick X"] = std::clamp((x - (r.x + r.w / 2)) / std::max(1.0f, r.w / 2), -1.0f, 1.0f);
    // The subtraction is turned round because canvas y grows downwards while the axis is positive
    // upwards.
    engine_.input().axes["Joystick Y"] = std::clamp(((r.y + r.h / 2) - y) / std::max(1.0f, r.h / 2), -1.0f, 1.0f);
}

void InputMapper::moved(float x, float y) {
    Button* b = buttonAt(x, y, nullptr);
    hovered_ = b ? &b->gameObject() : nullptr;
    if (joystick_.get()) steerJoystick(x, y);
}

void InputMapper::down(float x, float y) {
    std::string action;
    Button* b = buttonAt(x, y, &action);
    // Stored even when empty, so a press elsewhere forgets an earlier overlay press.
    pressedOverlay_ = action;
    if (!b || !b->interactable || !b->isActiveAndEnabled()) {
        pressed_ = nullptr;
        // The stick is taken only where nothing drawn was hit. A disabled button therefore still
        // blocks a stick beneath it. The assignment inside the condition keeps the stick for
        // moved() to follow.
        if (action.empty() && !renderer_.hit(x, y) && (joystick_ = joystickAt(x, y))) steerJoystick(x, y);
        return;
    }
    pressed_ = &b->gameObject();
    replay::pressButton(engine_, *b, DriverEvent::Kind::PointerDown);
}

// Settles a press in order: overlay, joystick, then button. An overlay counts only if the same
// action is under the pointer at both press and release. A button gets its pointer-up wherever the
// release happens, but a click only if it is still under the pointer.
void InputMapper::up(float x, float y) {
    std::string action;
    Button* over = buttonAt(x, y, &action);
    if (!pressedOverlay_.empty() && action == pressedOverlay_) {
        engine_.driverEvent({DriverEvent::Kind::Host, "ad", action});
        AdOverlay::press(action);
    }
    pressedOverlay_.clear();
    if (joystick_.get()) {
        joystick_ = nullptr;
        steerJoystick(x, y);  // lets go of both axes
    }
    GameObject* pressed = pressed_.get();
    // Cleared before the button's events are sent, so pointer() no longer reports a press while
    // they run.
    pressed_ = nullptr;
    if (!pressed) return;
    if (auto* b = pressed->GetComponent<Button>()) {
        replay::pressButton(engine_, *b, DriverEvent::Kind::PointerUp);
        if (over == b) replay::pressButton(engine_, *b, DriverEvent::Kind::Click);
    }
}

// Finds the horn through the registry's type and field data, so this code needs no controller
// header. It does nothing when the type or field is unknown. Only the first live component of
// exactly that type is used, and its button gets a click without pointer-down or pointer-up.
void InputMapper::pressHorn() {
    const TypeInfo* type = Registry::instance().find("GamePlayController");
    const FieldInfo* field = type ? type->field("hornButton") : nullptr;
    if (!field) return;
    for (Component* c : engine_.liveComponents()) {
        if (&c->type() != type) continue;
        if (auto* horn = dynamic_cast<GameObject*>(field->target(*c)))
            if (auto* b = horn->GetComponent<Button>()) replay::pressButton(engine_, *b, DriverEvent::Kind::Click);
        return;
    }
}

void InputMapper::key(const std::string& name, bool pressed, bool repeat) {
    if (name.empty() || repeat) return;
    if (!pressed) {
        engine_.keyUp(name);  // always, so that nothing stays held behind an ad
        return;
    }
    if (AdOverlay::holdsScreen()) {
        // The back key closes an ad that shows its close or skip control; nothing else passes.
        if (name == "escape")
            for (const DrawItem& item : renderer_.items())
                if (item.kind == DrawItem::Kind::Overlay && (item.action == AdOverlay::kClose || item.action == AdOverlay::kSkip)) {
                    engine_.driverEvent({DriverEvent::Kind::Host, "ad", item.action});
                    AdOverlay::press(item.action);
                    break;
                }
        return;
    }
    engine_.keyDown(name);
    if (name == "h") pressHorn();
}

void InputMapper::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_MOUSEMOTION: {
            float x = 0, y = 0;
            window_.toCanvas(float(e.motion.x), float(e.motion.y), x, y);
            // The first motion event only sets haveMouse_, so a jump from an unknown starting
            // position never reaches the axes. Later motion adds up, since several events can come
            // in one frame: 12 pixels to the right add 1.2.
            if (haveMouse_ && !AdOverlay::holdsScreen()) {
                engine_.input().mouseX += float(e.motion.xrel) * kMouseAxisPerPixel;
                engine_.input().mouseY -= float(e.motion.yrel) * kMouseAxisPerPixel;  // up is positive
            }
            haveMouse_ = true;
            moved(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            float x = 0, y = 0;
            window_.toCanvas(float(e.button.x), float(e.button.y), x, y);
            moved(x, y);
            if (e.type == SDL_MOUSEBUTTONDOWN) down(x, y);
            else up(x, y);
            break;
        }
        case SDL_MOUSEWHEEL:
            // SDL reports a flipped wheel with its sign reversed, so it is negated back to keep
            // one direction for both settings.
            if (!AdOverlay::holdsScreen())
                engine_.input().scroll += float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * kScrollPerNotch;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) hovered_ = nullptr;
            break;
        default: break;
    }
}

}  // namespace haul
