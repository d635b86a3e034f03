#pragma once
// A top-down vehicle on the physics world: throttle, brake, reverse and steering from the
// keyboard and the on-screen controls, with tyres that grip (the sideways slide dies out
// within a few steps) and a turn rate that grows with speed (no turning on the spot).

#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/RegistryFwd.h"
#include "common/VehicleContract.h"
#include "vehicle/DriveModel.h"

namespace haul {

class MobileControls;

/// On the vehicle's root object, next to its Rigidbody and BoxCollider.
class VehicleController : public Component, public DriveModel::Tuning {
public:
    /// Reads the keyboard and the on-screen controls; false leaves the vehicle to roll out.
    bool acceptInput = true;
    /// The tow point behind the vehicle, in its own frame (units): where a trailer's hitch pins.
    Vec2 rearHitch{0, -2.5f};

    // Read-only state, refreshed each physics step.
    float speed = 0;       ///< units/s along the vehicle's heading (negative when reversing)
    float sideSpeed = 0;   ///< units/s sideways (the slide)
    float steering = 0;    ///< the wheels' position, -1 full left to 1 full right
    float steerLimit = 0;  ///< degrees of full lock at the current speed (DriveModel::steerLimit)

    /// The driver's input this step: the keyboard (Vertical and Horizontal axes, space to
    /// brake) added to the on-screen controls, each clamped to its range.
    DriveInput readInput();
    /// readInput()'s throttle and brake alone (the steering left 0), for what only listens.
    DriveInput readPedals();
    /// The tow point in world units.
    Vec2 rearHitchPosition() const;
    Rigidbody* body() const { return body_.get(); }
    /// The turning inertia of a body made of the box colliders that move with it, as the
    /// physics world gives it (every fixture equally dense, scaled to the body's mass).
    static float inertiaOf(Rigidbody& body);

    /// Awake: when the vehicle first becomes part of an active level; finds its body.
    void Awake() override;
    /// Each physics step, before the world steps: pushes the body by the drive model.
    void FixedUpdate() override;

    static void registerType(TypeBuilder<VehicleController>& t);

private:
    /// `rb` is the vehicle's body (body_).
    float turningInertia(Rigidbody& rb);
    template <bool kSteering>
    DriveInput read();

    Ref<Rigidbody> body_;
    Ref<MobileControls> controls_;
    float inertia_ = 0;       // of the body, computed at the first step
    float inertiaMass_ = -1;  // the mass it was computed for
};

}  // namespace haul
