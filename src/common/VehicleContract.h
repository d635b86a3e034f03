#pragma once
// What the vehicle pack and the gameplay controller know of each other.
#include "platform/Handle.h"
#include "platform/Object.h"

namespace haul {

/// Implemented by the gameplay controller: the three control-scheme buttons that the pack's
/// mobile-control component switches when the player picks a scheme.
class ControlSchemeButtons {
public:
    virtual ~ControlSchemeButtons() = default;
    virtual GameObject* schemeButtonsObject() = 0;   // buttonControls
    virtual GameObject* schemeSteeringObject() = 0;  // steeringControls
    virtual GameObject* schemeTiltObject() = 0;      // tiltControls
};

/// The pack's input schemes, by the index the scene binds to the scheme controls.
enum class ControlScheme { Buttons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

/// The driving input a vehicle reads each physics step, -1 to 1 (brake 0 to 1).
struct DriveInput {
    float throttle = 0;
    float steering = 0;
    float brake = 0;
};

}  // namespace haul
