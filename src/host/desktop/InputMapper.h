#pragma once
// Turns the window's SDL events into the game's input.
//
// Keys reach the engine by its key names (Escape is the back key, the screenshot tool's
// keys), except Space, which the engine gets only as the brake. The driving actions are bound
// by scancode (DesktopConfig): throttle, reverse and steering hold the "Vertical" and
// "Horizontal" axes, the brake holds "space". The horn, lights and pause actions press the
// shown button whose `shortcut` names them (pointer-down and a click as the key goes down,
// pointer-up as it comes up), so Escape pauses a level through the pause button's own
// operation and resumes it through the pause panel's. The first throttle (a key, the right
// trigger or the stick pushed forward) also presses the shown button whose shortcut is
// "throttle": START ENGINE, through its own operations.
//
// Menus: Tab and Shift+Tab, and the arrows where they do not drive, move a focus ring over
// the shown buttons; Return (and Space where it does not brake) presses the focused one.
// Arrows and Space drive in a scene with a "Player" while the game runs at full speed. While
// the ring is in use, a popup or a new screen takes the focus to its first button.
//
// A gamepad (SDL's GameController): the left stick steers and, with the triggers, drives; by
// default (rebindable) X brakes, Y sounds the horn, a shoulder button holds the lights, Start
// pauses; B and Back are
// the back key; the d-pad moves the focus ring and A presses. Gamepads come and go at any
// time.
//
// The mouse presses the button under it: the button's pointer-down when it goes down,
// pointer-up when it comes up, and a click when it comes up over the same button; the topmost
// thing drawn takes the press, and a press on a button's icon or label is a press on the
// button. Held down on the on-screen joystick (an active widget named "...Joystick..."
// without a button), it holds the "Joystick X" and "Joystick Y" axes at its offset from the
// stick's centre. Mouse motion feeds the "Mouse X" and "Mouse Y" axes, the wheel "Mouse
// ScrollWheel". While a full-screen ad holds the screen the game takes no presses: the ad's
// own controls do, and the back key closes it once it can be closed.
//
// Touch: each finger presses on its own (by its finger id), as the mouse does, so GAS, BRAKE
// and the arrows are held together by different fingers. A finger that slides off the button
// it went down on lets it go (pointer-up, no click) and holds nothing more until it is lifted;
// one on the on-screen joystick keeps steering it wherever it slides. The mouse that SDL makes
// up from the first finger is not used.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Object.h"
#include "host/desktop/DesktopConfig.h"
#include "runtime/render/SceneRenderer.h"

union SDL_Event;
struct _SDL_GameController;

namespace haul {

class Engine;
class Window;

class InputMapper {
public:
    /// Axis units per window pixel of mouse motion, and per notch of the wheel.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kScrollPerNotch = 0.1f;
    /// Stick and trigger travel (of 1) that counts as none.
    static constexpr float kDeadZone = 0.2f;
    /// Analogue axes reach the game on a grid of 1/kAxisSteps (-1, 0 and +1 exactly among its
    /// values): a stick held still gives one value, frame after frame, and a recording keeps
    /// the few changes of a drive rather than the stick's every tremor.
    static constexpr float kAxisSteps = 128;
    /// live (-1 to 1) on the grid. A value within three quarters of a step of `held` (the
    /// axis's value so far) keeps it, so that noise at the edge of a step does not flip it.
    static float onGrid(float live, float held = 2);

    /// The device the player used last: touch controls show for the pointer only.
    enum class Device { Pointer, Keyboard, Gamepad };

    InputMapper(Engine& engine, SceneRenderer& renderer, Window& window);
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    void handle(const SDL_Event& event);
    /// The hover and pressed state for the buttons' looks.
    PointerState pointer() const;
    Device lastDevice() const { return device_; }
    /// The focused button while the focus ring shows (the keyboard or a gamepad is in use and
    /// the button is still shown), else nullptr.
    GameObject* focused() const;

    /// After each drawing: while the ring is in use, buttons that newly came on screen (a
    /// popup, a panel, a new screen; in play at full speed only a panel of several) take the
    /// focus, and when the focused button goes the focus goes back to where it was before.
    void afterDraw();

    /// The scancodes of each action.
    void setKeys(const std::array<std::vector<int>, kActionCount>& keys);
    /// The gamepad buttons of each action (besides A, B, Back and the d-pad, which keep their
    /// menu work).
    void setPad(const std::array<std::vector<int>, kActionCount>& buttons);
    /// Lets go of everything held (keys, sticks, buttons): focus loss, a screen over the game.
    void releaseAll();
    /// Open gamepads.
    int gamepads() const { return int(pads_.size()); }

    /// The engine's name of an SDL key, or empty for a key the game does not know.
    static std::string keyName(int sdlKeycode);

private:
    /// One press of the pointer: the mouse's, or a finger's.
    struct Press {
        Ref<GameObject> button;  // the button it went down on, while held
        std::string overlay;     // the ad control it went down on
    };
    static constexpr long long kMouse = -1;  // the mouse, among the fingers' ids

    void moved(float x, float y);
    void down(float x, float y, Press& press, long long who);
    void up(float x, float y, Press& press, long long who);
    void finger(const SDL_Event& e);
    void keyEvent(const SDL_Event& e);
    void key(const std::string& name, bool pressed, bool repeat);
    void action(Action a, bool pressed);
    void padButton(int button, bool pressed);
    void padAxis(int axis, int value);
    void padAdded(int deviceIndex);
    void padRemoved(int instanceId);
    void updateDriving();
    bool driving() const;
    bool adHoldsKeys(const std::string& name, bool pressed);
    /// Presses the shown button whose shortcut is "throttle" (START ENGINE), if one shows.
    void startEngine();

    // The focus ring.
    std::vector<Button*> focusable() const;
    void moveFocus(int dx, int dy);
    void stepFocus(int step);
    void pressFocused(bool pressed);
    Button* shownShortcut(const std::string& actionName) const;

    Button* buttonAt(float x, float y, std::string* overlayAction) const;
    GameObject* joystickAt(float x, float y) const;
    void steerJoystick(float x, float y);

    Engine& engine_;
    SceneRenderer& renderer_;
    Window& window_;
    Ref<GameObject> hovered_;
    Press mouse_;
    std::map<long long, Press> fingers_;  // the fingers down, by finger id
    Ref<GameObject> joystick_;            // the on-screen stick held
    long long joystickBy_ = kMouse;       // by the mouse or by this finger
    bool haveMouse_ = false;

    Device device_ = Device::Pointer;
    std::array<std::vector<int>, kActionCount> keys_ = DesktopConfig::defaultKeys();
    std::map<int, std::vector<Action>> heldScancodes_;  // held keys and the actions they hold
    std::array<int, kActionCount> keyHolds_{};          // held keys per action
    std::array<std::vector<int>, kActionCount> pad_ = DesktopConfig::defaultPad();
    std::array<int, kActionCount> padHolds_{};  // held gamepad buttons per action
    std::set<int> heldButtons_;
    std::array<Ref<GameObject>, kActionCount> shortcutPressed_;
    float padSteer_ = 0, padStickY_ = 0, padThrottle_ = 0, padReverse_ = 0;
    bool brakeHeld_ = false;
    bool padThrottleHeld_ = false;
    Ref<GameObject> focus_;
    std::vector<Ref<GameObject>> focusBefore_;  // where the focus was before each popup took it
    std::vector<const GameObject*> lastShown_;  // the focusable buttons of the last drawing
    std::vector<Ref<GameObject>> lastAlive_;    // the same, gone once their screen went
    Ref<GameObject> focusPressed_;
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
};

}  // namespace haul
