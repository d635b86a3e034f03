#pragma once
// The on-screen driving controls: pedals and steering for each input scheme, and the scheme
// choice, which also switches the gameplay controller's three scheme buttons.
//
// Schemes (ControlScheme): 0 on-screen buttons (left and right), 1 tilt (the device's "Tilt"
// axis, -1 to 1), 2 steering wheel (left and right turn the wheel, which centres itself when
// let go), 3 joystick (the "Joystick X" axis steers, "Joystick Y" drives). The throttle,
// brake and reverse pedals work in every scheme.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "common/VehicleContract.h"

namespace haul {

class MobileControls : public Component {
public:
    /// The pack's input scheme, a ControlScheme index 0 to 3.
    int scheme = 0;
    /// The on-screen controls of each scheme; the current scheme's group is shown, the others hidden.
    Ref<GameObject> buttonsGroup;
    Ref<GameObject> tiltGroup;
    Ref<GameObject> wheelGroup;
    Ref<GameObject> joystickGroup;
    /// Steering-wheel travel per second while held, and back toward the centre when let go (full lock = 1).
    float wheelSpeed = 2;
    float wheelReturnSpeed = 3;

    // Held controls, set by the pointer events of the on-screen buttons.
    bool throttlePressed = false;
    bool brakePressed = false;
    bool reversePressed = false;
    bool leftPressed = false;
    bool rightPressed = false;
    float wheelAngle = 0;  ///< the steering wheel's position, -1 to 1

    void throttleDown() { throttlePressed = true; }
    void throttleUp() { throttlePressed = false; }
    void brakeDown() { brakePressed = true; }
    void brakeUp() { brakePressed = false; }
    void reverseDown() { reversePressed = true; }
    void reverseUp() { reversePressed = false; }
    void leftDown() { leftPressed = true; }
    void leftUp() { leftPressed = false; }
    void rightDown() { rightPressed = true; }
    void rightUp() { rightPressed = false; }

    /// Picks the input scheme (0 to 3) and switches the gameplay controller's scheme buttons:
    /// 0 shows only its tilt button, 1 only its steering button, 2 only its buttons button,
    /// 3 leaves them as they are. Any other index changes nothing.
    void selectScheme(int index);
    /// What the on-screen controls ask of the vehicle now.
    DriveInput driveInput() const;
    /// driveInput()'s throttle and brake alone (the steering left 0).
    DriveInput pedals() const;

    /// Start: at the first frame after the controls appear; finds the gameplay controller's
    /// scheme buttons (none outside a gameplay scene) and shows the current scheme's group.
    void Start() override;
    /// Each frame: turns the steering wheel.
    void Update() override;
    static void registerType(TypeBuilder<MobileControls>& t);

private:
    void showSchemeGroups();
    ControlSchemeButtons* schemeButtons() const;

    Ref<Component> schemeButtons_;  // the component that implements ControlSchemeButtons
};

}  // namespace haul
