#pragma once
// Colliders, bodies and contacts. Box colliders with isTrigger give trigger contacts, solid
// ones collision contacts; a disabled collider takes part in no contact. Contacts are found
// during the physics step and delivered after it, to the components of both objects.
#include <map>
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

class b2Body;

namespace haul {

class Rigidbody;
class Collider;
class HingeJoint;

/// The physics module's lists of its components, kept by their constructors and destructors.
struct PhysicsParts {
    /// The Box2D body the module keeps for a Rigidbody, while it has one.
    static inline b2Body*& body(Rigidbody& rb);
    static inline b2Body* body(const Rigidbody& rb);
    static void add(Collider& c);
    static void remove(Collider& c);
    static void add(Rigidbody& rb);
    static void remove(Rigidbody& rb);
    static void add(HingeJoint& j);
    static void remove(HingeJoint& j);
};

class Collider : public Component {
public:
    Collider() { PhysicsParts::add(*this); }
    ~Collider() override { PhysicsParts::remove(*this); }
    /// Size in scene units and offset from the object's position. A change remakes the
    /// collider's fixture at the next step.
    Vec2 size() const { return size_; }
    Vec2 center() const { return center_; }
    bool isTrigger() const { return isTrigger_; }
    void setSize(Vec2 size);
    void setCenter(Vec2 center);
    void setTrigger(bool isTrigger);
    /// The body this collider moves with: its own object's or the nearest parent's, if any.
    Rigidbody* attachedRigidbody() const;

private:
    friend struct PhysicsParts;
    Vec2 size_{1, 1};
    Vec2 center_;
    bool isTrigger_ = false;
    std::size_t physicsSlot_ = 0;  // its place in the physics world's list of colliders
};

class BoxCollider : public Collider {
public:
    static void registerType(TypeBuilder<BoxCollider>& t);
};

/// A moving body. Without one, colliders are static.
class Rigidbody : public Component {
public:
    Rigidbody() { PhysicsParts::add(*this); }
    ~Rigidbody() override { PhysicsParts::remove(*this); }
    /// "dynamic", "kinematic" or "static".
    std::string bodyType = "dynamic";
    float mass = 1;
    float linearDamping = 0.5f;
    float angularDamping = 2;
    Vec2 velocity;              // scene units per second
    float angularVelocity = 0;  // degrees per second
    /// Pushes through the body's centre, in newtons; applied at the next step.
    void AddForce(Vec2 force);
    /// At a world point, so the body turns too.
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint);
    void AddTorque(float torque);
    /// Velocity of the body at a world point.
    Vec2 GetPointVelocity(Vec2 worldPoint) const;
    /// The two above for a caller that has just read the body's world position (its
    /// transform's position()): the same values, without composing it again.
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, Vec3 bodyPosition);
    Vec2 GetPointVelocity(Vec2 worldPoint, Vec3 bodyPosition) const;
    static void registerType(TypeBuilder<Rigidbody>& t);

    // Filled by the physics world.
    Vec2 pendingForce;
    float pendingTorque = 0;

private:
    friend struct PhysicsParts;
    std::size_t physicsSlot_ = 0;
    b2Body* body_ = nullptr;  // while the world has a body for it
};

inline b2Body*& PhysicsParts::body(Rigidbody& rb) { return rb.body_; }
inline b2Body* PhysicsParts::body(const Rigidbody& rb) { return rb.body_; }

/// Pins this object's body to another body at one point, free to turn about it (a trailer's
/// hitch). The joint holds while this component, both bodies and their objects take part;
/// the two bodies do not collide with each other while joined.
class HingeJoint : public Component {
public:
    HingeJoint() { PhysicsParts::add(*this); }
    ~HingeJoint() override { PhysicsParts::remove(*this); }
    /// The body pulled along; this object's own Rigidbody (or its nearest parent's) is the other.
    Ref<Rigidbody> connectedBody;
    /// The pin on this body and on the connected body, each in its body's own frame (units).
    Vec2 anchor;
    Vec2 connectedAnchor;
    /// Limits the turn of the connected body relative to this one, in degrees.
    bool useLimits = false;
    float lowerAngle = -90;
    float upperAngle = 90;
    static void registerType(TypeBuilder<HingeJoint>& t);

private:
    friend struct PhysicsParts;
    std::size_t physicsSlot_ = 0;
};

struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other collider
    Vec2 relativeVelocity;
};

/// Named parameters driving an object's animation.
class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) { bools[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools.find(name);
        return it != bools.end() && it->second;
    }
    std::map<std::string, bool> bools;
    static void registerType(TypeBuilder<Animator>& t);
};

/// A material: named colour properties the renderer reads.
struct Material {
    std::map<std::string, Color> colors;
    void SetColor(const std::string& name, Color c) { colors[name] = c; }
    Color GetColor(const std::string& name) const {
        auto it = colors.find(name);
        return it == colors.end() ? Color{} : it->second;
    }
};

/// Draws the object in the world: a shape ("box", "circle", ...) of a size and colour, or,
/// with a look ("road", "truck", "cone", ...: the renderer's table), that look's drawing.
class MeshRenderer : public Component {
public:
    std::string shape = "box";
    std::string look;
    Vec2 size{1, 1};
    Color color{0.5f, 0.5f, 0.5f, 1};
    int layer = 0;
    /// This renderer's own material.
    Material& material() { return material_; }
    static void registerType(TypeBuilder<MeshRenderer>& t);

private:
    Material material_;
};

}  // namespace haul
