#pragma once
// A trailer that hitches when a vehicle's tow point meets its hitch, and is then pulled along
// on a hinge. Its wheels grip sideways at the axle, so it follows the vehicle round corners;
// standing unhitched it keeps its parking brake on.
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/RegistryFwd.h"

namespace haul {

class VehicleController;

/// On the trailer's root object, next to its Rigidbody and body BoxCollider.
class Trailer : public Component {
public:
    /// The hitch: a child carrying a trigger collider (named "Hitch" in the levels) whose
    /// position is the pin, at the trailer's front.
    Ref<GameObject> hitch;
    /// How close, in units, a vehicle's tow point must come to the pin to hitch.
    float hitchRange = 1.5f;
    /// The wheels, in the trailer's own frame (units along its length), and their grip: the
    /// share of the sideways slide at the axle taken away each physics step.
    float axle = -2.5f;
    float grip = 0.6f;
    /// The largest fold between vehicle and trailer, degrees either way.
    float maxFold = 75;

    bool hitched = false;
    /// The vehicle towing, none while unhitched.
    Ref<GameObject> towedBy;

    /// Hitches to the vehicle now, wherever its tow point is (the pin pulls the two together).
    void hitchTo(VehicleController& vehicle);
    /// Lets go of the vehicle; the trailer stays where it is, brakes on.
    void detach();
    /// The trailer hitched to this vehicle, or nullptr.
    static Trailer* towedByVehicle(const GameObject& vehicle);

    /// Awake: when the trailer first becomes part of an active level; finds its body.
    void Awake() override;
    /// Start: the first frame of the level; a vehicle whose tow point already meets the pin
    /// (a level that begins towing) is hitched at once.
    void Start() override;
    /// Each physics step: tyre grip, parking brake, and hitching a vehicle whose tow point
    /// has come within range while it touches the hitch.
    void FixedUpdate() override;
    /// A collider entered one of the trailer's triggers (the hitch): a vehicle there is
    /// watched until its tow point meets the pin or it leaves.
    void OnTriggerEnter(Collider& other) override;
    static void registerType(TypeBuilder<Trailer>& t);

private:
    Vec2 pinPosition() const;
    Vec2 pinLocal() const;
    float distanceToPin(const VehicleController& v) const;
    float inertia(Rigidbody& rb);

    Ref<VehicleController> candidate_;  // touched the hitch, tow point not yet in range
    Ref<Rigidbody> body_;
    float inertia_ = 0;       // of the body, computed at the first step
    float inertiaMass_ = -1;  // the mass it was computed for
};

}  // namespace haul
