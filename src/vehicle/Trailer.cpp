/*
 * Joins the trailer to a vehicle by a hinge and applies its wheel forces by hand each physics
 * step. A vehicle is hitched at the start or on touching the hitch if its tow point is in range;
 * otherwise it waits in candidate_ and FixedUpdate tries again. The joint, `hitched` and `towedBy`
 * change together in hitchTo() and detach(), so go through those to change the state. FixedUpdate
 * settles the hitch first, because the forces that follow depend on it.
 */
#include "vehicle/Trailer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Registry.h"
#include "platform/Time.h"
#include "vehicle/VehicleController.h"

namespace haul {

namespace {
// Beyond this distance from the pin (units) a vehicle that touched the hitch is forgotten.
constexpr float kForgetDistance = 12;

Vec2 flat(Vec3 v) { return {v.x, v.y}; }

VehicleController* vehicleOf(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    GameObject* o = rb ? &rb->gameObject() : &c.gameObject();
    return o->GetComponent<VehicleController>();
}
}  // namespace

// The joint wants its anchor in the trailer's frame, so the world offset is turned back by the
// trailer's angle: at 90 degrees, a pin offset of (-3, 0) becomes (0, 3), straight ahead. Without
// a hitch object the trailer's own position is the pin.
Vec2 Trailer::pinLocal() const {
    GameObject* h = hitch.get();
    if (!h) return {0, 0};
    Vec2 d = flat(h->transform().position()) - flat(transform().position());
    return rotate(d, -transform().angleZ());
}

Vec2 Trailer::pinPosition() const {
    GameObject* h = hitch.get();
    return flat((h ? h->transform() : transform()).position());
}

float Trailer::distanceToPin(const VehicleController& v) const {
    return (v.rearHitchPosition() - pinPosition()).length();
}

void Trailer::Awake() { body_ = gameObject().GetComponent<Rigidbody>(); }

void Trailer::Start() {
    if (hitched) return;
    VehicleController* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (VehicleController* v : FindObjectsOfType<VehicleController>()) {
        float d = distanceToPin(*v);
        if (d < best) {
            best = d;
            nearest = v;
        }
    }
    // The range is tested on the nearest vehicle only: with tow points 2 and 1.2 units away and a
    // range of 1.5, the second is hitched.
    if (nearest && best <= hitchRange) hitchTo(*nearest);
}

void Trailer::hitchTo(VehicleController& vehicle) {
    Rigidbody* towing = vehicle.body();
    if (!towing) return;
    // detach() only disables the joint, so a later hitching uses the same one again.
    auto* joint = gameObject().GetComponent<HingeJoint>();
    if (!joint) joint = &gameObject().AddComponent<HingeJoint>();
    joint->connectedBody = towing;
    joint->anchor = pinLocal();
    joint->connectedAnchor = vehicle.rearHitch;
    joint->useLimits = true;
    joint->lowerAngle = -maxFold;
    joint->upperAngle = maxFold;
    joint->setEnabled(true);
    hitched = true;
    towedBy = &vehicle.gameObject();
    candidate_ = nullptr;
}

// candidate_ is already empty here, as hitchTo() cleared it and OnTriggerEnter ignores vehicles
// while hitched. A vehicle just released is therefore not caught again until it enters the trigger
// anew.
void Trailer::detach() {
    if (auto* joint = gameObject().GetComponent<HingeJoint>()) {
        joint->setEnabled(false);
        joint->connectedBody = nullptr;
    }
    hitched = false;
    towedBy = nullptr;
}

Trailer* Trailer::towedByVehicle(const GameObject& vehicle) {
    for (Trailer* t : FindObjectsOfType<Trailer>())
        if (t->hitched && t->towedBy.get() == &vehicle) return t;
    return nullptr;
}

float Trailer::inertia(Rigidbody& rb) {
    // Computed again only when the mass changes; the initial -1 forces the first computation.
    if (rb.mass != inertiaMass_) {
        inertia_ = VehicleController::inertiaOf(rb);
        inertiaMass_ = rb.mass;
    }
    return inertia_;
}

void Trailer::OnTriggerEnter(Collider& other) {
    if (hitched) return;
    if (VehicleController* v = vehicleOf(other)) {
        if (distanceToPin(*v) <= hitchRange) hitchTo(*v);
        else candidate_ = v;
    }
}

void Trailer::FixedUpdate() {
    // Done first, so that the parking brake already acts in this same step.
    if (hitched && !towedBy) detach();  // the vehicle is gone
    if (!hitched) {
        if (VehicleController* v = candidate_.get()) {
            float d = distanceToPin(*v);
            if (!v->gameObject().activeInHierarchy() || d > kForgetDistance) candidate_ = nullptr;
            else if (d <= hitchRange) hitchTo(*v);
        }
    }

    Rigidbody* rb = body_.get();
    // Hitching above works for any body type; the forces below are for a dynamic one.
    if (!rb || rb->bodyType != "dynamic") return;
    float dt = Time::deltaTime();
    if (!hitched) {
        // Parking brake: the trailer stands where it was left, pushed only by force.
        rb->AddForce(rb->velocity * (-rb->mass * 0.5f / dt));
        // Like the force above, this takes away half the motion each step: a spin of 40 degrees
        // per second drops to 20, then 10. The spin is converted to radians, which torque and
        // inertia need.
        rb->AddTorque(-rb->angularVelocity * kDegToRad * 0.5f / dt * inertia(*rb));
        return;
    }
    // Sideways grip at the axle: an impulse that takes away the share `grip` of the axle's
    // slide, sized by the body's response at that point (mass and turning inertia).
    Vec3 at;
    float angle;
    transform().worldPlace(at, angle);
    // The body is this object's own (Awake), so `at` is the body's position too.
    const Vec3 centre = &rb->transform() == &transform() ? at : rb->transform().position();
    const Turn heading(angle);
    Vec2 right = heading({1, 0});
    Vec2 axlePoint = flat(at) + heading({0, axle});
    float slide = dot(rb->GetPointVelocity(axlePoint, centre), right);
    float turning = inertia(*rb);
    // The speed the axle point gains per unit of sideways impulse. With mass 2, inertia 5 and axle
    // -2.5 it is 0.5 + 1.25 = 1.75; a slide of 1 at grip 0.6 then needs an impulse of about -0.34,
    // which leaves a slide of 0.4.
    float response = 1 / rb->mass + (turning > 0 ? axle * axle / turning : 0);
    float impulse = -grip * slide / response;
    rb->AddForceAtPosition(right * (impulse / dt), axlePoint, centre);
    // Rolling resistance along the trailer.
    Vec2 forward = heading({0, 1});
    float along = dot(rb->velocity, forward);
    // Slows by 1 unit/s each second, capped so that it stops the trailer and never pushes it
    // backwards: at 0.01 units/s and a step of 0.02 s the factor is 0.5, which takes away exactly
    // 0.01.
    rb->AddForce(forward * (-rb->mass * std::min(1.0f, std::fabs(along) / dt) * (along > 0 ? 1.0f : -1.0f)));
}

void Trailer::registerType(TypeBuilder<Trailer>& t) {
    t.field("hitch", &Trailer::hitch)
        .field("hitchRange", &Trailer::hitchRange)
        .field("axle", &Trailer::axle)
        .field("grip", &Trailer::grip)
        .field("maxFold", &Trailer::maxFold)
        .field("hitched", &Trailer::hitched)
        .field("towedBy", &Trailer::towedBy)
        .op("detach", &Trailer::detach);
}
HAUL_REGISTER_COMPONENT(Trailer)

}  // namespace haul
