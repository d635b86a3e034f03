/*
 * Turns SDL keyboard, mouse, touch and gamepad events into what the engine takes: key names, axis
 * values and presses on drawn buttons. Bound keys and pad buttons are counted per action, so an
 * action starts at its first hold and ends when neither a key nor a pad button holds it. Places on
 * screen come from the renderer's last drawing, so pointer hits, shortcuts and the focus go by the
 * picture the player sees, and afterDraw has to follow a drawing to bring the focus up to date.
 * The kind of device used last decides whether a focus shows at all. While an ad holds the screen,
 * new key and pad presses are kept from the game, but releases still go through so that nothing
 * stays held.
 */
#include "host/desktop/InputMapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Registry.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "host/desktop/Window.h"
#include "runtime/replay/ReplayModule.h"
#include "host/standins/ads/AdOverlay.h"

namespace haul {

InputMapper::InputMapper(Engine& engine, SceneRenderer& renderer, Window& window)
    : engine_(engine), renderer_(renderer), window_(window) {
    // If the subsystem does not start, no pad is opened and the other devices work as usual. Pads
    // already plugged in are opened here; padAdded copes with a later event for the same pad.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        for (int i = 0; i < SDL_NumJoysticks(); ++i) padAdded(i);
    // Writes both driving axes once, so they exist at zero before the first event.
    updateDriving();
}

InputMapper::~InputMapper() {
    // The pads are closed while the subsystem that owns them still runs.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Gives the engine's name for an SDL key code, or an empty string for a key it has no name for,
// which key() then drops. The ranges work because SDL numbers letters, digits and F1 to F12 in
// unbroken runs: SDLK_c is SDLK_a + 2 and gives "c".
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

// The topmost item decides. An ad's overlay item yields no button but hands its action to
// overlayAction, so whatever lies under it cannot be pressed. In the other cases overlayAction is
// left as it was, so callers pass in an empty string.
Button* InputMapper::buttonAt(float x, float y, std::string* overlayAction) const {
    const DrawItem* hit = renderer_.hit(x, y);
    if (!hit) return nullptr;
    if (hit->kind == DrawItem::Kind::Overlay) {
        if (overlayAction) *overlayAction = hit->action;
        return nullptr;
    }
    return SceneRenderer::buttonOf(*hit);
}

// The joystick is no button, so it is found by its object's name and its drawn rectangle rather
// than through the renderer's hit test.
GameObject* InputMapper::joystickAt(float x, float y) const {
    GameObject* found = nullptr;
    engine_.forEachLiveComponent([&](Component& c) {
        auto* rt = dynamic_cast<RectTransform*>(&c);
        if (rt && rt->enabled() && renderer_.rectOf(c.gameObject()).contains(x, y) &&
            c.name().find("Joystick") != std::string::npos && !c.gameObject().GetComponent<Button>())
            found = &c.gameObject();  // the last one drawn is on top
        return true;
    });
    return found;
}

// Rounds an axis to the grid with some stickiness, so that a shaky stick does not flip between two
// steps. With held at step 4, a live value at step 4.6 still gives 4, though plain rounding would
// give 5; from 4.75 on it moves to 5.
float InputMapper::onGrid(float live, float held) {
    live = std::clamp(live, -1.0f, 1.0f);
    // Rest and full deflection skip the stickiness, so a released stick gives exactly 0 whatever
    // was held before.
    if (live == 0 || std::abs(live) == 1) return live;
    if (std::abs(live - held) * kAxisSteps < 0.75f) return held;
    return std::round(live * kAxisSteps) / kAxisSteps;
}

void InputMapper::steerJoystick(float x, float y) {
    auto* rt = joystick_.get() ? joystick_->GetComponent<RectTransform>() : nullptr;
    // This branch is also how the joystick is let go: callers set joystick_ to null and call in,
    // and both axes are erased rather than left at their last value.
    if (!rt || !joystick_->activeInHierarchy()) {
        engine_.input().axes.erase("Joystick X");
        engine_.input().axes.erase("Joystick Y");
        joystick_ = nullptr;
        return;
    }
    Rect r = renderer_.rectOf(*joystick_);
    // The offset from the centre in half widths: for a rectangle from x 100 with width 200, a
    // pointer at 250 gives (250 - 200) / 100 = 0.5. The lower bound of 1 avoids dividing by zero
    // on an empty rectangle.
    engine_.input().axes["Joystick X"] = onGrid((x - (r.x + r.w / 2)) / std::max(1.0f, r.w / 2));
    // Canvas y grows downwards, so the difference is turned round to make up positive.
    engine_.input().axes["Joystick Y"] = onGrid(((r.y + r.h / 2) - y) / std::max(1.0f, r.h / 2));
}

void InputMapper::moved(float x, float y) {
    Button* b = buttonAt(x, y, nullptr);
    hovered_ = b ? &b->gameObject() : nullptr;
    // A joystick held by a finger does not follow the mouse.
    if (joystick_.get() && joystickBy_ == kMouse) steerJoystick(x, y);
}

void InputMapper::down(float x, float y, Press& press, long long who) {
    std::string action;
    Button* b = buttonAt(x, y, &action);
    // Remembered so that up() can tell whether the release lands on the same ad control.
    press.overlay = action;
    if (!b || !b->interactable || !b->isActiveAndEnabled()) {
        press.button = nullptr;
        // The joystick is tried only where the renderer finds no item at all, so it never takes a
        // press meant for a disabled button or an ad. The assignment comes last in the condition,
        // so joystick_ is untouched when an earlier test fails.
        if (action.empty() && !renderer_.hit(x, y) && (joystick_ = joystickAt(x, y))) {
            joystickBy_ = who;
            steerJoystick(x, y);
        }
        return;
    }
    press.button = &b->gameObject();
    replay::pressButton(engine_, *b, DriverEvent::Kind::PointerDown);
}

void InputMapper::up(float x, float y, Press& press, long long who) {
    std::string action;
    Button* over = buttonAt(x, y, &action);
    // An ad control works on release, and only when the press began on the same control.
    if (!press.overlay.empty() && action == press.overlay) {
        engine_.driverEvent({DriverEvent::Kind::Host, "ad", action});
        AdOverlay::press(action);
    }
    press.overlay.clear();
    if (joystick_.get() && joystickBy_ == who) {
        joystick_ = nullptr;
        steerJoystick(x, y);  // lets go of both axes
    }
    GameObject* pressed = press.button.get();
    press.button = nullptr;
    if (!pressed) return;
    // The pressed button gets its PointerUp wherever the pointer is now; the Click follows only if
    // the pointer is still over that button.
    if (auto* b = pressed->GetComponent<Button>()) {
        replay::pressButton(engine_, *b, DriverEvent::Kind::PointerUp);
        if (over == b) replay::pressButton(engine_, *b, DriverEvent::Kind::Click);
    }
}

PointerState InputMapper::pointer() const {
    // A button held by the mouse comes first, then the first finger that holds one. Fingers on the
    // joystick or on empty space hold no button and are passed over.
    if (mouse_.button.get() || fingers_.empty()) return {hovered_, mouse_.button};
    for (const auto& [id, press] : fingers_)
        if (press.button.get()) return {hovered_, press.button};
    return {hovered_, nullptr};
}

void InputMapper::finger(const SDL_Event& e) {
    device_ = Device::Pointer;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.sdl(), &w, &h);
    float x = 0, y = 0;
    // SDL gives finger positions as fractions of the window, so 0.5 in a window 1280 wide is 640
    // before it is mapped to the canvas.
    window_.toCanvas(e.tfinger.x * float(w), e.tfinger.y * float(h), x, y);
    const long long id = e.tfinger.fingerId;
    if (e.type == SDL_FINGERDOWN) {
        Press& press = fingers_[id];
        if (press.button.get()) up(x, y, press, id);  // a down without its up: the old press ends
        down(x, y, press, id);
        return;
    }
    auto it = fingers_.find(id);
    // A finger with no entry has no press to go on with, as after releaseAll cleared the list
    // while it was still down.
    if (it == fingers_.end()) return;
    Press& press = it->second;
    if (e.type == SDL_FINGERUP) {
        up(x, y, press, id);
        fingers_.erase(it);
        return;
    }
    if (joystick_.get() && joystickBy_ == id) steerJoystick(x, y);
    // Sliding off an ad control gives up the press for good; sliding back on does not arm it
    // again.
    if (!press.overlay.empty()) {
        std::string action;
        buttonAt(x, y, &action);
        if (action != press.overlay) press.overlay.clear();
    }
    GameObject* held = press.button.get();
    if (held && buttonAt(x, y, nullptr) != held->GetComponent<Button>()) {
        press.button = nullptr;  // slid off: let go, without a click
        if (auto* b = held->GetComponent<Button>()) replay::pressButton(engine_, *b, DriverEvent::Kind::PointerUp);
    }
}

void InputMapper::setKeys(const std::array<std::vector<int>, kActionCount>& keys) {
    // Keys held across the change are let go under the old bindings. Their later key-up finds no
    // entry in heldScancodes_ and changes no action.
    releaseAll();
    keys_ = keys;
}

void InputMapper::setPad(const std::array<std::vector<int>, kActionCount>& buttons) {
    // Has to come before the new bindings: padButton looks a button's actions up at release time,
    // so a button held across the change would otherwise lower the count of the wrong action.
    releaseAll();
    pad_ = buttons;
}

// Lets go of keys, pad input, the focus press and the fingers, for when their releases may never
// arrive or must not count. Buttons get a PointerUp without a Click, so nothing is chosen by it.
// The mouse's own press is left alone.
void InputMapper::releaseAll() {
    for (auto& [sc, actions] : heldScancodes_)
        for (Action a : actions)
            if (keyHolds_[int(a)] > 0 && --keyHolds_[int(a)] == 0 && !padHolds_[int(a)]) action(a, false);
    heldScancodes_.clear();
    for (int i = 0; i < kActionCount; ++i)
        if (padHolds_[i]) {
            // Zeroed before action() runs, because updateDriving reads the counts and would still
            // see the action as held.
            padHolds_[i] = 0;
            if (keyHolds_[i] == 0) action(Action(i), false);
        }
    heldButtons_.clear();
    keyHolds_ = {};
    padSteer_ = padStickY_ = padThrottle_ = padReverse_ = 0;
    padThrottleHeld_ = false;
    // Goes over a copy, so that the loop stays valid when keyUp takes names out of the held ones.
    for (const std::string& k : std::vector<std::string>(engine_.input().held.begin(), engine_.input().held.end()))
        engine_.keyUp(k);
    // The loop above has let go of "space" too, so the flag is brought in line and updateDriving
    // sends no second key-up.
    brakeHeld_ = false;
    if (GameObject* o = focusPressed_.get())
        if (auto* b = o->GetComponent<Button>()) replay::pressButton(engine_, *b, DriverEvent::Kind::PointerUp);
    focusPressed_ = nullptr;
    for (auto& [id, press] : fingers_)
        if (GameObject* o = press.button.get())
            if (auto* b = o->GetComponent<Button>()) replay::pressButton(engine_, *b, DriverEvent::Kind::PointerUp);
    fingers_.clear();
    if (joystick_.get() && joystickBy_ != kMouse) {
        joystick_ = nullptr;
        // With joystick_ null the position does not matter; the call just erases the axes.
        steerJoystick(0, 0);
    }
    updateDriving();
}

// Decides whether the arrows and Space belong to the truck or to the menus. A player object alone
// is not enough: below half speed, as in a game stopped at time scale 0, the menus have them.
bool InputMapper::driving() const { return engine_.timeScale() >= 0.5f && engine_.findWithTag("Player") != nullptr; }

void InputMapper::updateDriving() {
    auto held = [&](Action a) { return keyHolds_[int(a)] > 0 || padHolds_[int(a)] > 0 ? 1.0f : 0.0f; };
    // The stick's down is positive, so it is subtracted. A throttle key with the reverse trigger
    // half down gives 1 - 0.5 = 0.5; a throttle key with the stick fully forward gives 2, which
    // onGrid clamps to 1.
    float vertical = held(Action::Throttle) - held(Action::Reverse) + padThrottle_ - padReverse_ - padStickY_;
    float horizontal = held(Action::SteerRight) - held(Action::SteerLeft) + padSteer_;
    // Sums of values on the grid stay on it; onGrid only clamps them.
    engine_.input().axes["Vertical"] = onGrid(vertical);
    engine_.input().axes["Horizontal"] = onGrid(horizontal);
    bool brake = keyHolds_[int(Action::Brake)] > 0 || padHolds_[int(Action::Brake)] > 0;
    // Only changes are sent, so a brake held by a key and a pad button together reaches the engine
    // as one key-down and one key-up.
    if (brake != brakeHeld_) {
        brakeHeld_ = brake;
        if (brake) engine_.keyDown("space");
        else engine_.keyUp("space");
    }
}

// Goes by the focusable buttons, so a shortcut does nothing while its button is hidden, disabled
// or covered by a popup.
Button* InputMapper::shownShortcut(const std::string& name) const {
    for (Button* b : focusable())
        if (b->shortcut == name) return b;
    return nullptr;
}

void InputMapper::action(Action a, bool pressed) {
    switch (a) {
        case Action::Throttle:
            // The first throttle presses the shown button that starts the engine, as a click on
            // it would, and drives as well.
            if (pressed) startEngine();
            updateDriving();
            return;
        case Action::Reverse:
        case Action::SteerLeft:
        case Action::SteerRight:
        case Action::Brake: updateDriving(); return;
        case Action::Horn:
        case Action::Lights:
        case Action::Pause: break;
    }
    // The object pressed is kept per action, so the release reaches the same button even if it is
    // no longer shown by then.
    Ref<GameObject>& held = shortcutPressed_[int(a)];
    if (pressed) {
        // A shortcut clicks as the key goes down, unlike the pointer and the focus, which click on
        // release.
        if (Button* b = shownShortcut(actionName(a))) {
            held = &b->gameObject();
            replay::pressButton(engine_, *b, DriverEvent::Kind::PointerDown);
            replay::pressButton(engine_, *b, DriverEvent::Kind::Click);
        }
        return;
    }
    if (GameObject* o = held.get())
        if (auto* b = o->GetComponent<Button>()) replay::pressButton(engine_, *b, DriverEvent::Kind::PointerUp);
    held = nullptr;
}

// Plays a whole press in one go, since the throttle stays down to drive and its release must not
// matter to the button. When no such button shows, nothing happens.
void InputMapper::startEngine() {
    if (AdOverlay::holdsScreen()) return;
    if (Button* b = shownShortcut(actionName(Action::Throttle))) {
        replay::pressButton(engine_, *b, DriverEvent::Kind::PointerDown);
        replay::pressButton(engine_, *b, DriverEvent::Kind::Click);
        replay::pressButton(engine_, *b, DriverEvent::Kind::PointerUp);
    }
}

// Returns true when the ad takes the key, and the caller must then not pass it on.
bool InputMapper::adHoldsKeys(const std::string& name, bool pressed) {
    if (!AdOverlay::holdsScreen()) return false;
    // The back key closes an ad that shows its close or skip control; nothing else passes.
    if (pressed && name == "escape")
        for (const DrawItem& item : renderer_.items())
            if (item.kind == DrawItem::Kind::Overlay &&
                (item.action == AdOverlay::kClose || item.action == AdOverlay::kSkip)) {
                engine_.driverEvent({DriverEvent::Kind::Host, "ad", item.action});
                AdOverlay::press(item.action);
                break;
            }
    return true;
}

void InputMapper::key(const std::string& name, bool pressed, bool repeat) {
    if (name.empty() || repeat || name == "space") return;  // Space reaches the engine as the brake
    if (!pressed) {
        engine_.keyUp(name);  // always, so that nothing stays held behind an ad
        return;
    }
    if (adHoldsKeys(name, pressed)) return;
    engine_.keyDown(name);
}

void InputMapper::keyEvent(const SDL_Event& e) {
    const bool pressed = e.type == SDL_KEYDOWN;
    const SDL_Keycode sym = e.key.keysym.sym;
    // Bindings go by scancode, the key's place on the keyboard, while the engine's names go by key
    // code. An event without a scancode gets one looked up from its key code.
    int sc =
        e.key.keysym.scancode != SDL_SCANCODE_UNKNOWN ? int(e.key.keysym.scancode) : int(SDL_GetScancodeFromKey(sym));
    if (pressed) device_ = Device::Keyboard;
    std::string name = keyName(sym);
    // An ad that holds the screen as the key goes down takes the whole press, even when the
    // press closes it.
    const bool adHeld = AdOverlay::holdsScreen();
    // Menu keys, where they do not drive.
    const bool drive = driving();
    std::vector<Action> bound;
    for (int i = 0; i < kActionCount; ++i)
        if (std::find(keys_[i].begin(), keys_[i].end(), sc) != keys_[i].end()) bound.push_back(Action(i));
    bool drivingKey = false;
    // Relies on the order of Action: whatever compares at or below Brake counts as driving, so the
    // place of a new action in the enum matters here.
    for (Action a : bound) drivingKey |= a <= Action::Brake;
    if (pressed && !adHeld) {
        // Tab ends here as it goes down, so neither the engine nor a bound action sees that press.
        if (sym == SDLK_TAB) {
            stepFocus((e.key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
            return;
        }
        // An arrow bound to driving steers in play and moves the focus in a menu; an unbound arrow
        // moves the focus in both. Key repeat is let through, so holding an arrow walks on.
        if (!(drive && drivingKey)) {
            switch (sym) {
                case SDLK_UP: moveFocus(0, -1); break;
                case SDLK_DOWN: moveFocus(0, 1); break;
                case SDLK_LEFT: moveFocus(-1, 0); break;
                case SDLK_RIGHT: moveFocus(1, 0); break;
                default: break;
            }
        }
    }
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER || (sym == SDLK_SPACE && !drive)) && !e.key.repeat) {
        // A release passes even under an ad, so that a button pressed before the ad came up is let
        // go.
        if (!pressed || !adHeld) pressFocused(pressed);
    }
    key(name, pressed, e.key.repeat != 0);
    if (e.key.repeat) return;
    if (pressed) {
        // Uses the state from before key() ran, since key() may just have closed the ad with this
        // same press.
        if (adHeld || heldScancodes_.contains(sc)) return;
        // The actions are stored with the key, so its release ends exactly those that its press
        // began.
        heldScancodes_[sc] = bound;
        // With two keys bound to one action, the count goes 0, 1, 2 and the action starts at the
        // first; on the way back it ends when the count returns to 0.
        for (Action a : bound)
            if (keyHolds_[int(a)]++ == 0 && !padHolds_[int(a)]) action(a, true);
    } else {
        auto it = heldScancodes_.find(sc);
        if (it == heldScancodes_.end()) return;
        for (Action a : it->second)
            if (keyHolds_[int(a)] > 0 && --keyHolds_[int(a)] == 0 && !padHolds_[int(a)]) action(a, false);
        heldScancodes_.erase(it);
    }
}

// ---------------------------------------------------------------- the focus ring

std::vector<Button*> InputMapper::focusable() const {
    // Lists the buttons a player could press now, in drawing order and each once, even if a button
    // has several items.
    std::vector<Button*> out;
    for (const DrawItem& item : renderer_.items()) {
        if (item.kind != DrawItem::Kind::Button) continue;
        Button* b = SceneRenderer::buttonOf(item);
        if (!b || !b->interactable || !b->isActiveAndEnabled()) continue;
        if (std::find(out.begin(), out.end(), b) != out.end()) continue;
        // A button whose centre is covered by something else, such as a popup or an ad, does not
        // count.
        const DrawItem* top = renderer_.hit(item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2);
        if (top && SceneRenderer::buttonOf(*top) == b) out.push_back(b);
    }
    return out;
}

namespace {

/// Where a button is drawn (its anchors followed, in the last drawing's layout): the focus
/// goes by what the player sees, which on a wide or a narrow screen is not where the scene
/// file put it.
Rect rectOf(const SceneRenderer& renderer, const Button& b) { return renderer.rectOf(b.gameObject()); }

/// Where the focus starts among these buttons: the largest (a screen's main choice), the first
/// of equals in reading order.
Button* startingFocus(const SceneRenderer& renderer, const std::vector<Button*>& buttons) {
    Button* best = nullptr;
    for (Button* b : buttons) {
        if (!best) {
            best = b;
            continue;
        }
        Rect r = rectOf(renderer, *b), rb = rectOf(renderer, *best);
        float area = r.w * r.h, bestArea = rb.w * rb.h;
        // Areas within about one percent count as equal, and then the higher button wins, or the
        // left one when the tops are within 8. So 10000 against 10050 is a tie that position
        // settles.
        if (area > bestArea * 1.01f ||
            (area >= bestArea * 0.99f && (r.y < rb.y - 8 || (std::abs(r.y - rb.y) <= 8 && r.x < rb.x))))
            best = b;
    }
    return best;
}

}  // namespace

// Compares the buttons of this drawing with those of the last one to see when a popup or a screen
// came or went, and moves the focus accordingly.
void InputMapper::afterDraw() {
    std::vector<Button*> now = focusable();
    std::vector<const GameObject*> shown;
    for (Button* b : now) shown.push_back(&b->gameObject());
    // In play at full speed a panel (several buttons at once on the same screen) takes the
    // focus; a new screen of play or a HUD button coming back does not.
    bool inUse = device_ != Device::Pointer;
    if (inUse && driving()) {
        // Three new buttons over a screen that lives on are a panel and take the focus. One
        // returning HUD button is too few, and a new screen has none of the old objects left
        // alive.
        int appeared = 0;
        for (const GameObject* o : shown)
            appeared += std::find(lastShown_.begin(), lastShown_.end(), o) == lastShown_.end();
        bool sameScreen =
            std::any_of(lastAlive_.begin(), lastAlive_.end(), [](const Ref<GameObject>& r) { return r.get(); });
        inUse = sameScreen && appeared >= 2;
    }
    if (inUse) {
        GameObject* current = focus_.get();
        bool currentShown = std::find(shown.begin(), shown.end(), current) != shown.end();
        std::vector<Button*> appeared;
        for (Button* b : now)
            if (std::find(lastShown_.begin(), lastShown_.end(), &b->gameObject()) == lastShown_.end())
                appeared.push_back(b);
        Button* first = startingFocus(renderer_, appeared);
        // The popup over the focus went (the buttons under it show again): back to where the
        // focus was before it, the latest such place that shows.
        bool restored = false;
        // focusBefore_ works as a stack, searched from the newest entry.
        if (!currentShown)
            for (std::size_t i = focusBefore_.size(); i-- > 0;) {
                GameObject* back = focusBefore_[i].get();
                if (back && std::find(shown.begin(), shown.end(), back) != shown.end()) {
                    focus_ = back;
                    // Drops the place just used and the newer ones above it, which belonged to
                    // popups that are gone.
                    focusBefore_.resize(i);
                    restored = true;
                    break;
                }
            }
        const bool wasShown = std::find(lastShown_.begin(), lastShown_.end(), current) != lastShown_.end();
        // The focus that comes back into view with the rest of its screen (an ad over everything
        // went) stays where it is.
        const bool backInView = current && currentShown && !wasShown;
        if (!restored && !backInView && first && (current || lastShown_.empty() || !currentShown)) {
            // A popup or a new screen: its main button takes the focus. Where the focus was is
            // remembered while it was on screen, even when the popup now hides it.
            if (current && (currentShown || wasShown)) focusBefore_.push_back(current);
            focus_ = &first->gameObject();
        }
    }
    // Kept up even while the pointer is in use, so that a later switch to keys does not take the
    // whole screen for new. These bare pointers are only compared, never followed; lastAlive_
    // holds the references that tell whether an object still lives.
    lastShown_ = std::move(shown);
    if (!now.empty()) {  // an ad over everything hides the screen, it does not end it
        lastAlive_.clear();
        for (Button* b : now) lastAlive_.emplace_back(&b->gameObject());
    }
}

// The focus as shown: null while the pointer is in use or the button cannot be pressed now. focus_
// itself is kept, so the ring returns to it.
GameObject* InputMapper::focused() const {
    if (device_ == Device::Pointer) return nullptr;
    GameObject* o = focus_.get();
    if (!o) return nullptr;
    for (Button* b : focusable())
        if (&b->gameObject() == o) return o;
    return nullptr;
}

void InputMapper::stepFocus(int step) {
    std::vector<Button*> all = focusable();
    if (all.empty()) return;
    std::sort(all.begin(), all.end(), [this](Button* a, Button* b) {
        Rect ra = rectOf(renderer_, *a), rb = rectOf(renderer_, *b);
        if (std::abs(ra.y - rb.y) > 8) return ra.y < rb.y;
        return ra.x < rb.x;
    });
    GameObject* now = focused();
    int at = -1;
    for (int i = 0; i < int(all.size()); ++i)
        if (&all[i]->gameObject() == now) at = i;
    // With no focus showing, the first step only brings it up on the main button, whichever way
    // the step goes.
    if (at < 0) {
        focus_ = &startingFocus(renderer_, all)->gameObject();
        return;
    }
    int n = int(all.size());
    // Wraps at both ends: with 4 buttons, stepping back from 0 gives (-1 % 4 + 4) % 4 = 3. The
    // added n is needed because % keeps the minus sign.
    focus_ = &all[((at + step) % n + n) % n]->gameObject();
}

void InputMapper::moveFocus(int dx, int dy) {
    GameObject* now = focused();
    if (!now) {
        stepFocus(1);
        return;
    }
    Rect from = rectOf(renderer_, *now->GetComponent<Button>());
    float cx = from.x + from.w / 2, cy = from.y + from.h / 2;
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : focusable()) {
        if (&b->gameObject() == now) continue;
        Rect r = rectOf(renderer_, *b);
        float ox = r.x + r.w / 2 - cx, oy = r.y + r.h / 2 - cy;
        float along = ox * float(dx) + oy * float(dy);
        float across = std::abs(ox * float(dy)) + std::abs(oy * float(dx));
        if (along <= 1) continue;  // not in that direction
        // Being off the line costs double. A button 100 to the right and level scores 100; one 60
        // to the right but 40 lower scores 60 + 80 = 140, so the level one wins.
        float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best) focus_ = &best->gameObject();
}

void InputMapper::pressFocused(bool pressed) {
    if (pressed) {
        GameObject* o = focused();
        if (!o) {
            // The first press only brings the focus into view, so the player does not press a
            // button that was not marked.
            if (device_ != Device::Pointer) stepFocus(1);
            return;
        }
        focusPressed_ = o;
        if (auto* b = o->GetComponent<Button>()) replay::pressButton(engine_, *b, DriverEvent::Kind::PointerDown);
        return;
    }
    // The release goes to the object that was pressed, even if the focus has moved since. Without
    // a press before it, nothing happens.
    GameObject* o = focusPressed_.get();
    focusPressed_ = nullptr;
    if (!o) return;
    if (auto* b = o->GetComponent<Button>()) {
        replay::pressButton(engine_, *b, DriverEvent::Kind::PointerUp);
        replay::pressButton(engine_, *b, DriverEvent::Kind::Click);
    }
}

// ---------------------------------------------------------------- gamepads

void InputMapper::padAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL also announces pads that the constructor has opened. Opening one again adds to SDL's
    // count for it, which the close here takes back.
    if (pads_.contains(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads_[id] = pad;
    engine_.log(std::string("gamepad connected: ") +
                (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
}

void InputMapper::padRemoved(int instanceId) {
    // Takes SDL's instance id, which stays with a pad, where padAdded takes a device index.
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    engine_.log("gamepad disconnected");
    if (pads_.empty()) {
        // Nothing stays held by a pad that went away.
        for (int i = 0; i < kActionCount; ++i)
            if (padHolds_[i]) {
                padHolds_[i] = 0;
                if (keyHolds_[i] == 0) action(Action(i), false);
            }
        padSteer_ = padStickY_ = padThrottle_ = padReverse_ = 0;
        padThrottleHeld_ = false;
        updateDriving();
    }
}

void InputMapper::padButton(int button, bool pressed) {
    if (pressed) device_ = Device::Gamepad;
    // The actions bound to the button, as many buttons as hold each.
    if (pressed != heldButtons_.contains(button)) {
        if (pressed) heldButtons_.insert(button);
        else heldButtons_.erase(button);
        for (int i = 0; i < kActionCount; ++i) {
            if (std::find(pad_[i].begin(), pad_[i].end(), button) == pad_[i].end()) continue;
            const Action a = Action(i);
            // Goes on only at the first hold or the last release. Two buttons on one action count
            // 0, 1, 2, 1, 0, and just the first and the last change act.
            if (pressed ? padHolds_[i]++ != 0 : (padHolds_[i] == 0 || --padHolds_[i] != 0)) continue;
            // A key that holds the same action already keeps it going, so the pad neither starts
            // nor ends it.
            if (keyHolds_[i] == 0 && (!pressed || !AdOverlay::holdsScreen())) action(a, pressed);
        }
    }
    // These fixed menu uses come on top of the bindings, so one button can do both.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            if (!pressed || !AdOverlay::holdsScreen()) pressFocused(pressed);
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            if (!pressed) engine_.keyUp("escape");
            else if (!adHoldsKeys("escape", true)) engine_.keyDown("escape");
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            if (pressed && !AdOverlay::holdsScreen()) moveFocus(0, -1);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            if (pressed && !AdOverlay::holdsScreen()) moveFocus(0, 1);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            if (pressed && !AdOverlay::holdsScreen()) moveFocus(-1, 0);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            if (pressed && !AdOverlay::holdsScreen()) moveFocus(1, 0);
            break;
        default: break;
    }
}

void InputMapper::padAxis(int axis, int value) {
    // The axis runs from -32768 to 32767, so its lowest value lands just below -1 and is clamped.
    float v = std::clamp(float(value) / 32767.0f, -1.0f, 1.0f);
    // Takes the dead zone off and stretches the rest, so the value grows from 0 at its edge to 1
    // at full. If kDeadZone were 0.2, a v of 0.6 would give 0.4 / 0.8 = 0.5.
    float live = std::abs(v) < kDeadZone ? 0.0f : (v - std::copysign(kDeadZone, v)) / (1 - kDeadZone);
    // A stick at rest that drifts inside the dead zone does not take over from the device in use.
    if (live != 0) device_ = Device::Gamepad;
    if (AdOverlay::holdsScreen()) live = 0;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: padSteer_ = onGrid(live, padSteer_); break;
        case SDL_CONTROLLER_AXIS_LEFTY: padStickY_ = onGrid(live, padStickY_); break;  // down is positive
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: padThrottle_ = onGrid(std::max(0.0f, live), padThrottle_); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: padReverse_ = onGrid(std::max(0.0f, live), padReverse_); break;
        default: return;
    }
    // The trigger or the stick pushed forward is the pad's throttle.
    const bool throttle = padThrottle_ > 0 || padStickY_ < 0;
    // Acts only as the throttle goes from rest to pushed, so a stream of axis events from a held
    // trigger presses the button once.
    if (throttle && !padThrottleHeld_) startEngine();
    padThrottleHeld_ = throttle;
    updateDriving();
}

void InputMapper::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: keyEvent(e); break;
        case SDL_CONTROLLERDEVICEADDED: padAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: padRemoved(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Events from a pad that was not opened here are ignored.
            if (pads_.contains(e.cbutton.which)) padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (pads_.contains(e.caxis.which)) padAxis(e.caxis.axis, e.caxis.value);
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the fingers press on their own
            float x = 0, y = 0;
            window_.toCanvas(float(e.motion.x), float(e.motion.y), x, y);
            // The first motion only sets the starting point; its relative part neither turns the
            // view nor changes the device in use.
            if (haveMouse_ && !AdOverlay::holdsScreen()) {
                engine_.input().mouseX += float(e.motion.xrel) * kMouseAxisPerPixel;
                engine_.input().mouseY -= float(e.motion.yrel) * kMouseAxisPerPixel;  // up is positive
            }
            if (haveMouse_ && (e.motion.xrel != 0 || e.motion.yrel != 0)) device_ = Device::Pointer;
            haveMouse_ = true;
            moved(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            device_ = Device::Pointer;
            float x = 0, y = 0;
            window_.toCanvas(float(e.button.x), float(e.button.y), x, y);
            // Brings the hover, and a joystick held by the mouse, to the place of the click before
            // the press or release is handled.
            moved(x, y);
            if (e.type == SDL_MOUSEBUTTONDOWN) down(x, y, mouse_, kMouse);
            else up(x, y, mouse_, kMouse);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger(e); break;
        case SDL_MOUSEWHEEL:
            if (!AdOverlay::holdsScreen())
                engine_.input().scroll +=
                    float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * kScrollPerNotch;
            break;
        case SDL_WINDOWEVENT:
            // No motion arrives once the pointer is outside, so the last button would otherwise
            // stay hovered.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) hovered_ = nullptr;
            break;
        default: break;
    }
}

}  // namespace haul
