#pragma once
// Turns the window's SDL events into the game's input. Keys go to the engine by its key names
// (arrows and WASD drive, space brakes, Escape is the back key, the screenshot tool's keys);
// H also presses the gameplay HUD's horn control. The mouse presses the button under it: the
// button's pointer-down when it goes down, pointer-up when it comes up, and a click when it
// comes up over the same button; the topmost thing drawn takes the press, and a press on a
// button's icon or label is a press on the button. Held down on the on-screen joystick (an
// active widget named "...Joystick..." without a button), it holds the "Joystick X" and
// "Joystick Y" axes at its offset from the stick's centre. Mouse motion feeds the "Mouse X" and
// "Mouse Y" axes, the wheel "Mouse ScrollWheel". While a full-screen ad holds the screen the
// game takes no presses: the ad's own controls do.
#include <string>

#include "platform/Handle.h"
#include "platform/Object.h"
#include "runtime/render/SceneRenderer.h"

union SDL_Event;

namespace haul {

class Engine;
class Window;

class InputMapper {
public:
    /// Axis units per window pixel of mouse motion, and per notch of the wheel.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kScrollPerNotch = 0.1f;

    InputMapper(Engine& engine, SceneRenderer& renderer, Window& window);

    void handle(const SDL_Event& event);
    /// The hover and pressed state for the buttons' looks.
    PointerState pointer() const { return {hovered_, pressed_}; }

    /// The engine's name of an SDL key, or empty for a key the game does not know.
    static std::string keyName(int sdlKeycode);

private:
    void moved(float x, float y);
    void down(float x, float y);
    void up(float x, float y);
    void key(const std::string& name, bool pressed, bool repeat);
    void pressHorn();
    Button* buttonAt(float x, float y, std::string* overlayAction) const;
    GameObject* joystickAt(float x, float y) const;
    void steerJoystick(float x, float y);

    Engine& engine_;
    SceneRenderer& renderer_;
    Window& window_;
    Ref<GameObject> hovered_, pressed_;
    std::string pressedOverlay_;
    Ref<GameObject> joystick_;  // the on-screen stick held
    bool haveMouse_ = false;
};

}  // namespace haul
