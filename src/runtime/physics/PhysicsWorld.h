#pragma once
// The Box2D world behind the scene's colliders and bodies. Top-down, so no gravity.
// Before each step the world follows the scene: a fixture for each live, enabled collider,
// a body for each Rigidbody (colliders without one sit on static bodies that follow their
// object). After the step bodies write their motion back to their objects. Contacts that
// began during the step are kept and delivered by deliverContacts(), outside Box2D.
//
// Every collider, body and joint component is in the world's books from its construction to
// its destruction (physics::Books, kept from the core's announcements of what happens to
// objects, runtime/core/WorldEvents.h), so following the scene never walks the scene: the
// world's bodies, fixtures and joints are matched to those components only when the books'
// version moved (one of them added, enabled, disabled or destroyed, a collider's size, centre
// or trigger flag set, an object holding one activated, deactivated, moved or destroyed);
// objects and components with no physics part below them come and go without it, and objects
// destroyed need none once swept (forget() dropped their parts). The static colliders' objects
// and their parents are watched transforms, looked at only after code changed one of them.
// Between such changes a step only pushes the motion code gave the bodies and pulls back what
// the step did.
#include <cstdint>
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
    /// The books' version (see physics::Books): moves with every change that concerns the parts.
    static std::uint64_t partsVersion();
    /// The Box2D world itself, for measuring it beside the engine.
    const b2World& box2d() const { return *world_; }
    /// What a step pushed to one body before Box2D stepped: for driving Box2D alone the same
    /// way when measuring it beside the engine.
    struct BodyPush {
        const b2Body* body;
        float vx, vy, angularVelocity, linearDamping, angularDamping, fx, fy, torque;
        bool teleported;  // code moved the object: the body was set to x, y, angle
        float x, y, angle;
    };
    struct PushLog {
        std::vector<BodyPush> pushes;
        std::vector<std::uint32_t> stepEnds;  // the end of each step's pushes in `pushes`
    };
    /// When set, every step adds what it pushed.
    PushLog* pushLog = nullptr;

    struct ContactListener;
    struct DestructionListener;

private:
    /// Orders the records by when their components were made, not by address: what Box2D
    /// computes depends on the order bodies, fixtures and joints are made, moved and dropped
    /// in, and addresses differ from one run to the next (a replay must come out the same).
    struct ByCreation {
        bool operator()(const Component* a, const Component* b) const {
            return a->creationOrder() < b->creationOrder();
        }
    };
    static constexpr std::uint32_t kNotListed = 0xffffffff;
    struct BodyRecord {
        b2Body* body = nullptr;
        Vec3 lastPosition;
        float lastAngle = 0;
        std::uint32_t listed = kNotListed;  // a Rigidbody's place in bodyList_
    };
    struct FixtureRecord {
        b2Fixture* fixture = nullptr;
        b2Body* body = nullptr;
        Vec2 size, center;
        bool isTrigger = false;
        Vec2 offset;
        float offsetAngle = 0;
        std::uint32_t listed = kNotListed;  // its place in colliderList_
    };
    struct JointRecord {
        b2Joint* joint = nullptr;  // owned by the world; cleared when Box2D destroys it with a body
        b2Body* bodyA = nullptr;
        b2Body* bodyB = nullptr;
    };
    bool takesPartNow(Component& c) const;
    /// Matches bodies and fixtures to the components that take part now.
    void reconcile();
    /// The hinges that take part now, in hinges_.
    void listHinges();
    /// The static bodies of colliders moved by code follow them.
    void followStatics();
    /// Pushes code's moves, velocities and forces to the bodies.
    void pushBodies();
    /// True when a joint's bodies are no longer the ones its record joins.
    bool jointsChanged() const;
    void syncJoints();
    /// The per-step lists, in the maps' order, after the maps change.
    void rebuildLists();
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

    // What a step walks, made from the maps by rebuildLists.
    std::uint64_t seenVersion_ = 0;         // the books' version at the last reconcile
    std::uint64_t seenDestroyVersion_ = 0;  // its destroy version, at the last reconcile or forget
    // The count of changes to the transforms of the static colliders' objects and their parents
    // (the transforms it watches announce them) when the static bodies last followed them: while it
    // stands, no static collider has moved.
    std::uint64_t seenTransformChanges_ = 0;
    bool listsStale_ = true;
    // The local transforms of an object and its parents as they were when its world transform
    // was last read: while none of them has changed, neither has the world transform, and
    // a step need not compose it.
    struct LocalPose {
        Vec3 position;
        float angle = 0, scaleX = 0, scaleY = 0;
        static LocalPose of(const Transform& t) {
            return {t.localPosition(), t.localEulerAngles().z, t.localScale().x, t.localScale().y};
        }
        bool matches(const Transform& t) const {
            return t.localPosition() == position && t.localEulerAngles().z == angle && t.localScale().x == scaleX &&
                   t.localScale().y == scaleY;
        }
    };
    // A body's object and its parents, each with the count of writes to its local transform
    // (Transform::writes) when the body's world transform was last read: while no count has
    // moved, no local transform of the chain has changed, nor has the world transform.
    struct WriteSnap {
        const Transform* transform;
        std::uint64_t writes;
    };
    struct Chain {
        std::uint32_t start = 0, count = 0;
        bool known = false;  // the snaps are of the last world transform read
    };
    Chain chainOf(const GameObject& object);
    /// No transform of the chain written since the snaps.
    bool unchanged(const Chain& chain) const {
        if (!chain.known) return false;
        const WriteSnap* s = snaps_.data() + chain.start;
        for (const WriteSnap* end = s + chain.count; s != end; ++s)
            if (s->transform->writes() != s->writes) return false;
        return true;
    }
    void resnap(Chain& chain) {
        WriteSnap* s = snaps_.data() + chain.start;
        for (WriteSnap* end = s + chain.count; s != end; ++s) s->writes = s->transform->writes();
        chain.known = true;
    }
    std::vector<WriteSnap> snaps_;
    struct LiveBody {
        Rigidbody* rb;
        BodyRecord* rec;
        Chain chain;
        b2Body* body;          // rec's
        Transform* transform;  // rb's
        // The chain unchanged when pushBodies looked, before this step.
        bool untouched = false;
        // The world pose (its worldPlace) and local scale of the object's parent when the chain
        // was last snapped (chain.known): a pull reuses them while no transform of the chain has
        // been written since.
        float parentAngle = 0;
        Vec3 parentPosition, parentScale;
    };
    /// Writes a body's pose after the step back to its object, and snaps its chain.
    void pullBody(LiveBody& e);
    void readAhead(const LiveBody& e, bool parents) const;
    // The objects of the static colliders and their parents, each once, parents before
    // children, with their local transforms as they were when last pushed: an object's world
    // transform has changed only when its own or a parent's local transform has. Only code
    // moves these objects (no body is pulled onto them: a collider under a Rigidbody sits on
    // that body), and their transforms count code's changes, so after one a pass over them,
    // in this order, tells which colliders moved.
    struct Node {
        const GameObject* object;
        std::int32_t parent;  // index in nodes_, or -1
        LocalPose pose;
        bool known = false;    // the snapshot is of the transform last pushed
        bool changed = false;  // at the last pass: its collider is pushed
    };
    std::int32_t nodeOf(const GameObject& object);  // object: nullptr once swept
    /// Marks the nodes whose world transform is not the one last pushed, and takes their
    /// transforms as the ones pushed now.
    void markChangedNodes();
    void snap(Node& node);
    std::vector<Node> nodes_;
    // While building: the nodes of the last object asked for and its parents, root first.
    std::vector<std::pair<const GameObject*, std::int32_t>> nodePath_;
    std::vector<const GameObject*> nodeMissing_;
    struct LiveCollider {
        Collider* collider;
        BodyRecord* staticBody;  // its own static body, or nullptr when it sits on a Rigidbody's
        std::int32_t node;       // of a static one
    };
    void pushStatic(LiveCollider& c);
    std::vector<LiveBody> bodyList_;
    std::vector<LiveCollider> colliderList_;
    struct LiveHinge {
        HingeJoint* joint;
        Rigidbody* own;              // the nearest body up from the joint's object
        JointRecord* rec = nullptr;  // its record, if any, as syncJoints left them
    };
    float steppedSeconds_ = -1;       // the length of Box2D's last step
    bool hingeRecordsKnown_ = false;  // the hinges' records are those of joints_
    std::vector<LiveHinge> hinges_;   // active and enabled, with or without a Box2D joint
    // Objects swept since the last step whose transforms the nodes may follow: their nodes are
    // dropped before the next step looks at the nodes (an object swept takes everything below
    // it along, so only the nodes of those objects go). Only their addresses are compared.
    std::vector<const GameObject*> sweptNodes_;
    void dropSweptNodes();  // when sweptNodes_ holds any
};

}  // namespace haul
