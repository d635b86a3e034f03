/*
 * Turns held buttons and device axes into one DriveInput. Button events only set flags; Update
 * moves the wheel angle from the left and right flags, and driveInput() reads flags, angle and
 * axes when asked, without changing anything. The scheme index decides which steering source
 * counts and which group of controls is visible, so selectScheme() stores it before refreshing the
 * groups.
 */
#include "vehicle/MobileControls.h"

#include <algorithm>

#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/Time.h"

namespace haul {

namespace {
// Accepts null, so a group or scheme button that is not set is skipped.
void setActive(GameObject* o, bool active) {
    if (o) o->SetActive(active);
}
}  // namespace

void MobileControls::Start() {
    // The scheme buttons are found through their interface but held as a Component, which is what
    // the Ref stores; schemeButtons() casts back at each use and gives null when there is none.
    if (auto* found = FindObjectOfType<ControlSchemeButtons>()) schemeButtons_ = dynamic_cast<Component*>(found);
    showSchemeGroups();
}

ControlSchemeButtons* MobileControls::schemeButtons() const {
    return dynamic_cast<ControlSchemeButtons*>(schemeButtons_.get());
}

void MobileControls::selectScheme(int index) {
    if (index < 0 || index > 3) return;
    scheme = index;
    showSchemeGroups();
    // The groups above are already switched by now, so the choice of scheme works without a
    // gameplay controller.
    ControlSchemeButtons* b = schemeButtons();
    if (!b) return;
    // The button left on belongs to the next scheme in the round of buttons, tilt, wheel and back
    // to buttons. The joystick is outside that round.
    switch (static_cast<ControlScheme>(index)) {
        case ControlScheme::Buttons:
            setActive(b->schemeButtonsObject(), false);
            setActive(b->schemeTiltObject(), true);
            setActive(b->schemeSteeringObject(), false);
            break;
        case ControlScheme::Tilt:
            setActive(b->schemeButtonsObject(), false);
            setActive(b->schemeTiltObject(), false);
            setActive(b->schemeSteeringObject(), true);
            break;
        case ControlScheme::SteeringWheel:
            setActive(b->schemeButtonsObject(), true);
            setActive(b->schemeTiltObject(), false);
            setActive(b->schemeSteeringObject(), false);
            break;
        case ControlScheme::Joystick: break;
    }
}

// Each group is compared on its own, so exactly one matches for 0 to 3, and a value outside that
// range, set through the `scheme` field, hides all four.
void MobileControls::showSchemeGroups() {
    setActive(buttonsGroup.get(), scheme == int(ControlScheme::Buttons));
    setActive(tiltGroup.get(), scheme == int(ControlScheme::Tilt));
    setActive(wheelGroup.get(), scheme == int(ControlScheme::SteeringWheel));
    setActive(joystickGroup.get(), scheme == int(ControlScheme::Joystick));
}

void MobileControls::Update() {
    float dt = Time::deltaTime();
    // Left and right held together cancel out, and the wheel then returns to the centre as if both
    // were let go. This runs in every scheme, so a wheel turned under another scheme keeps its
    // angle when the wheel scheme is picked.
    float held = (rightPressed ? 1.0f : 0.0f) - (leftPressed ? 1.0f : 0.0f);
    if (held != 0) {
        // At a wheelSpeed of 2, full lock is half a second from the centre.
        wheelAngle = std::clamp(wheelAngle + held * wheelSpeed * dt, -1.0f, 1.0f);
    } else {
        float back = wheelReturnSpeed * dt;
        // Stops at 0 instead of swinging past it: at 0.03 with a step back of 0.06, the result is
        // 0, not -0.03.
        wheelAngle = wheelAngle > 0 ? std::max(0.0f, wheelAngle - back) : std::min(0.0f, wheelAngle + back);
    }
}

DriveInput MobileControls::pedals() const {
    DriveInput in;
    in.throttle = (throttlePressed ? 1.0f : 0.0f) - (reversePressed ? 1.0f : 0.0f);
    in.brake = brakePressed ? 1.0f : 0.0f;
    // The stick adds to the pedals, so reverse held with the stick at 0.4 gives -0.6, and throttle
    // with 0.5 is cut to 1. Keep this the same as the joystick case in driveInput(), or the two
    // would disagree on the throttle.
    if (static_cast<ControlScheme>(scheme) == ControlScheme::Joystick)
        in.throttle = std::clamp(in.throttle + Input::GetAxis(Input::axis("Joystick Y")), -1.0f, 1.0f);
    return in;
}

DriveInput MobileControls::driveInput() const {
    DriveInput in;
    in.throttle = (throttlePressed ? 1.0f : 0.0f) - (reversePressed ? 1.0f : 0.0f);
    in.brake = brakePressed ? 1.0f : 0.0f;
    // A scheme outside 0 to 3 matches no case: the pedals still work and the steering keeps its
    // default.
    switch (static_cast<ControlScheme>(scheme)) {
        case ControlScheme::Buttons: in.steering = (rightPressed ? 1.0f : 0.0f) - (leftPressed ? 1.0f : 0.0f); break;
        case ControlScheme::Tilt: in.steering = std::clamp(Input::GetAxis(Input::axis("Tilt")), -1.0f, 1.0f); break;
        case ControlScheme::SteeringWheel: in.steering = wheelAngle; break;
        case ControlScheme::Joystick:
            in.steering = std::clamp(Input::GetAxis(Input::axis("Joystick X")), -1.0f, 1.0f);
            in.throttle = std::clamp(in.throttle + Input::GetAxis(Input::axis("Joystick Y")), -1.0f, 1.0f);
            break;
    }
    return in;
}

void MobileControls::registerType(TypeBuilder<MobileControls>& t) {
    t.field("scheme", &MobileControls::scheme)
        .field("buttonsGroup", &MobileControls::buttonsGroup)
        .field("tiltGroup", &MobileControls::tiltGroup)
        .field("wheelGroup", &MobileControls::wheelGroup)
        .field("joystickGroup", &MobileControls::joystickGroup)
        .field("wheelSpeed", &MobileControls::wheelSpeed)
        .field("wheelReturnSpeed", &MobileControls::wheelReturnSpeed)
        .field("throttlePressed", &MobileControls::throttlePressed)
        .field("brakePressed", &MobileControls::brakePressed)
        .field("reversePressed", &MobileControls::reversePressed)
        .field("leftPressed", &MobileControls::leftPressed)
        .field("rightPressed", &MobileControls::rightPressed)
        .field("wheelAngle", &MobileControls::wheelAngle)
        .op("throttleDown", &MobileControls::throttleDown)
        .op("throttleUp", &MobileControls::throttleUp)
        .op("brakeDown", &MobileControls::brakeDown)
        .op("brakeUp", &MobileControls::brakeUp)
        .op("reverseDown", &MobileControls::reverseDown)
        .op("reverseUp", &MobileControls::reverseUp)
        .op("leftDown", &MobileControls::leftDown)
        .op("leftUp", &MobileControls::leftUp)
        .op("rightDown", &MobileControls::rightDown)
        .op("rightUp", &MobileControls::rightUp)
        .op("selectScheme", &MobileControls::selectScheme);
}
HAUL_REGISTER_COMPONENT(MobileControls)

}  // namespace haul
