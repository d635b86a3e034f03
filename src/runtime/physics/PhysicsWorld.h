#pragma once
// The Box2D world behind the scene's colliders and bodies. Top-down, so no gravity.
// Before each step the world follows the scene: a fixture for each live, enabled collider,
// a body for each Rigidbody (colliders without one sit on static bodies that follow their
// object). After the step bodies write their motion back to their objects. Contacts that
// began during the step are kept and delivered by deliverContacts(), outside Box2D.
#include <map>
#include <memory>
#include <vector>

#include "platform/Handle.h"
#include "platform/Physics.h"
#include "runtime/core/Engine.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;

namespace haul {

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void fixedStep(float seconds) override { step(seconds); }
    void afterFixedStep() override { deliverContacts(); }

    void step(float seconds);
    void deliverContacts();
    /// Drops the bodies of an object being destroyed.
    void forget(GameObject& object) override;
    /// Delivers one contact now, as a step would: nothing when a collider is disabled or
    /// inactive. Trigger when either collider is a trigger.
    void deliver(Collider& a, Collider& b);

    struct ContactListener;
    struct DestructionListener;

private:
    /// Orders the records by when their components were made, not by address: what Box2D
    /// computes depends on the order bodies, fixtures and joints are made, moved and dropped
    /// in, and addresses differ from one run to the next (a replay must come out the same).
    struct ByCreation {
        bool operator()(const Component* a, const Component* b) const { return a->creationOrder() < b->creationOrder(); }
    };
    struct BodyRecord {
        b2Body* body = nullptr;
        Vec3 lastPosition;
        float lastAngle = 0;
    };
    struct FixtureRecord {
        b2Fixture* fixture = nullptr;
        b2Body* body = nullptr;
        Vec2 size, center;
        bool isTrigger = false;
        Vec2 offset;
        float offsetAngle = 0;
    };
    struct JointRecord {
        b2Joint* joint = nullptr;  // owned by the world; cleared when Box2D destroys it with a body
        b2Body* bodyA = nullptr;
        b2Body* bodyB = nullptr;
    };
    void sync();
    void syncJoints();
    b2Body* bodyFor(Collider& c, Rigidbody* rb);
    b2Body* ensureBody(Rigidbody& rb);
    void forgetFixturesOf(b2Body* body);

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactListener> listener_;
    std::unique_ptr<DestructionListener> destructionListener_;
    std::map<Rigidbody*, BodyRecord, ByCreation> bodies_;
    std::map<Collider*, BodyRecord, ByCreation> staticBodies_;
    std::map<Collider*, FixtureRecord, ByCreation> fixtures_;
    std::map<HingeJoint*, JointRecord, ByCreation> joints_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> contacts_;
};

}  // namespace haul
