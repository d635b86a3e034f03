// The physics components: colliders and bodies as the scene sees them. Their Box2D side is
// the world's (PhysicsWorld.cpp).
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/physics/PhysicsBooks.h"

namespace haul {

// The climb starts at the collider's own object, so the nearest body wins. On null the physics
// world gives the collider a static body of its own.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

namespace {
// A shape field of a collider set: the physics world remakes its fixture at the next step.
template <class T>
void reshape(T& field, T value) {
    // Setting an equal value must not move the version, since that would cost a full reconcile at
    // the next step.
    if (field == value) return;
    field = value;
    ++physics::books().version;
}
}  // namespace

void Collider::setSize(Vec2 size) { reshape(size_, size); }
void Collider::setCenter(Vec2 center) { reshape(center_, center); }
void Collider::setTrigger(bool isTrigger) { reshape(isTrigger_, isTrigger); }

// Registered through the setters, so that values written by way of these fields move the version
// too.
void BoxCollider::registerType(TypeBuilder<BoxCollider>& t) {
    t.field("size", &Collider::size, &Collider::setSize)
        .field("center", &Collider::center, &Collider::setCenter)
        .field("isTrigger", &Collider::isTrigger, &Collider::setTrigger);
}
HAUL_REGISTER_COMPONENT(BoxCollider)

void Rigidbody::AddForce(Vec2 f) { pendingForce = pendingForce + f; }
// Forces and torques add up here until pushBodies() applies them and resets them to zero.
void Rigidbody::AddTorque(float t) { pendingTorque += t; }
void Rigidbody::AddForceAtPosition(Vec2 f, Vec2 p) { AddForceAtPosition(f, p, transform().position()); }
void Rigidbody::AddForceAtPosition(Vec2 f, Vec2 p, Vec3 c) {
    Vec2 r{p.x - c.x, p.y - c.y};
    pendingForce = pendingForce + f;
    // The 2D cross product of lever arm and force: a force of (0, 2) applied 3 to the right of c
    // adds a torque of 3 * 2 = 6.
    pendingTorque += r.x * f.y - r.y * f.x;
}
Vec2 Rigidbody::GetPointVelocity(Vec2 p) const { return GetPointVelocity(p, transform().position()); }
Vec2 Rigidbody::GetPointVelocity(Vec2 p, Vec3 c) const {
    Vec2 r{p.x - c.x, p.y - c.y};
    // The component keeps degrees per second, but the formula needs radians: at 90 degrees per
    // second, a point 2 to the right of c gains about 3.14 in y.
    float w = angularVelocity * kDegToRad;
    return {velocity.x - w * r.y, velocity.y + w * r.x};
}
void Rigidbody::registerType(TypeBuilder<Rigidbody>& t) {
    t.field("bodyType", &Rigidbody::bodyType)
        .field("mass", &Rigidbody::mass)
        .field("linearDamping", &Rigidbody::linearDamping)
        .field("angularDamping", &Rigidbody::angularDamping)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity);
}
HAUL_REGISTER_COMPONENT(Rigidbody)

}  // namespace haul
