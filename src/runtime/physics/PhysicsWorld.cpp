#include "runtime/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/WorldEvents.h"
#include "runtime/physics/PhysicsBooks.h"

namespace haul {

namespace {

bool takesPart(Collider& c) { return c.isActiveAndEnabled(); }

/// Calls a contact hook on the components of the collider's object and, when the body sits
/// on another object, on that object's components too.
template <class F>
void sendContact(GameObject& self, Rigidbody* rb, const char* hook, F&& call) {
    std::vector<GameObject*> targets{&self};
    if (rb && &rb->gameObject() != &self) targets.push_back(&rb->gameObject());
    for (GameObject* t : targets) {
        // The component pointers are copied first because a hook may add components and so change
        // the list being walked. The enabled test sits right before the call, so a component
        // disabled by an earlier hook is passed over.
        std::vector<Component*> comps;
        for (auto& c : t->components()) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->isActiveAndEnabled()) Engine::get().guarded(*c, hook, [&] { call(*c); });
    }
}

void sendTrigger(GameObject& self, Rigidbody* rb, Collider& other) {
    sendContact(self, rb, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(other); });
}

void sendCollision(GameObject& self, Rigidbody* rb, Collider& other, Vec2 relative) {
    Collision col{&other.gameObject(), &other, relative};
    sendContact(self, rb, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(col); });
}
}  // namespace

struct PhysicsWorld::ContactListener : b2ContactListener {
    PhysicsWorld* world = nullptr;
    // Box2D is locked while it reports contacts, so bodies and fixtures cannot be made or
    // destroyed here; the pair is just queued. It is kept as Refs because a collider may be gone
    // by the time deliverContacts() reads it.
    void BeginContact(b2Contact* contact) override {
        auto* a = reinterpret_cast<Collider*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider*>(contact->GetFixtureB()->GetUserData().pointer);
        if (a && b) world->contacts_.emplace_back(Ref<Collider>(a), Ref<Collider>(b));
    }
};

// Box2D destroys the joints of a body it destroys; their records are cleared here so that
// syncJoints never touches a freed joint.
struct PhysicsWorld::DestructionListener : b2DestructionListener {
    PhysicsWorld* world = nullptr;
    // The record stays behind with a null joint. jointsChanged() takes that as a change, and
    // syncJoints() then drops the record without destroying the joint a second time.
    void SayGoodbye(b2Joint* joint) override {
        for (auto& [component, rec] : world->joints_)
            if (rec.joint == joint) rec.joint = nullptr;
    }
    void SayGoodbye(b2Fixture*) override {}
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      world_(std::make_unique<b2World>(b2Vec2(0, 0))),
      listener_(std::make_unique<ContactListener>()),
      destructionListener_(std::make_unique<DestructionListener>()) {
    listener_->world = this;
    world_->SetContactListener(listener_.get());
    destructionListener_->world = this;
    world_->SetDestructionListener(destructionListener_.get());
    frameHooks = kFixedStep | kAfterFixedStep;
}

PhysicsWorld::~PhysicsWorld() = default;

namespace {
const bool g_physicsModule = registerEngineModule(
    10, [](Engine& e) -> std::unique_ptr<EngineModule> { return std::make_unique<PhysicsWorld>(e); });
}  // namespace

b2Body* PhysicsWorld::ensureBody(Rigidbody& body) {
    Rigidbody* rb = &body;
    auto& rec = bodies_[rb];
    if (!rec.body) {
        b2BodyDef def;
        def.type = rb->bodyType == "static"      ? b2_staticBody
                   : rb->bodyType == "kinematic" ? b2_kinematicBody
                                                 : b2_dynamicBody;
        Vec3 p = rb->transform().position();
        def.position.Set(p.x, p.y);
        def.angle = rb->transform().angleZ() * kDegToRad;
        def.linearDamping = rb->linearDamping;
        def.angularDamping = rb->angularDamping;
        rec.body = world_->CreateBody(&def);
        rec.lastPosition = p;
        rec.lastAngle = rb->transform().angleZ();
        PhysicsParts::body(*rb) = rec.body;
    }
    return rec.body;
}

// Colliders under one Rigidbody share its body. Without a Rigidbody the record is keyed by the
// collider, so two such colliders on one object get two static bodies.
b2Body* PhysicsWorld::bodyFor(Collider& c, Rigidbody* rb) {
    if (rb) return ensureBody(*rb);
    auto& rec = staticBodies_[&c];
    if (!rec.body) {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vec3 p = c.transform().position();
        def.position.Set(p.x, p.y);
        def.angle = c.transform().angleZ() * kDegToRad;
        rec.body = world_->CreateBody(&def);
        rec.lastPosition = p;
        rec.lastAngle = c.transform().angleZ();
    }
    return rec.body;
}

namespace {

// The same upward search as Collider::attachedRigidbody(), so a hinge on a child object joins the
// body that its colliders sit on.
Rigidbody* ownBody(const HingeJoint& j) {
    Rigidbody* own = nullptr;
    for (GameObject* o = &j.gameObject(); o && !own; o = o->parent()) own = o->GetComponent<Rigidbody>();
    return own;
}

}  // namespace

std::uint64_t PhysicsWorld::partsVersion() { return physics::books().version; }

// Part of this engine's running world (not a scene being staged) and taking part.
bool PhysicsWorld::takesPartNow(Component& c) const {
    return engine_.inWorld(c.gameObject()) && c.isActiveAndEnabled();
}

void PhysicsWorld::reconcile() {
    // Colliders that take part now, in the order they were made.
    std::map<Collider*, Rigidbody*, ByCreation> live;
    for (Collider* c : physics::parts<Collider>())
        if (takesPartNow(*c)) live[c] = c->attachedRigidbody();
    // Drop fixtures whose collider left, changed shape or changed body.
    for (auto it = fixtures_.begin(); it != fixtures_.end();) {
        Collider* c = it->first;
        auto l = live.find(c);
        bool keep = l != live.end() && it->second.size == c->size() && it->second.center == c->center() &&
                    it->second.isTrigger == c->isTrigger();
        if (keep) {
            Rigidbody* rb = l->second;
            b2Body* expected = rb ? (bodies_.count(rb) ? bodies_[rb].body : nullptr)
                                  : (staticBodies_.count(c) ? staticBodies_[c].body : nullptr);
            keep = expected == it->second.body;
        }
        if (!keep) {
            it->second.body->DestroyFixture(it->second.fixture);
            it = fixtures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = staticBodies_.begin(); it != staticBodies_.end();) {
        auto l = live.find(it->first);
        if (l == live.end() || l->second != nullptr) {
            world_->DestroyBody(it->second.body);
            it = staticBodies_.erase(it);
        } else {
            ++it;
        }
    }
    std::map<Rigidbody*, bool, ByCreation> usedBodies;
    for (auto& [c, rb] : live)
        if (rb) usedBodies[rb] = true;
    for (Rigidbody* rb : physics::parts<Rigidbody>())
        if (takesPartNow(*rb)) usedBodies[rb] = true;
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        if (!usedBodies.count(it->first)) {
            forgetFixturesOf(it->second.body);
            world_->DestroyBody(it->second.body);
            PhysicsParts::body(*it->first) = nullptr;
            it = bodies_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [rb, used] : usedBodies) {
        (void)used;
        ensureBody(*rb);
    }
    // New fixtures.
    for (auto& [c, rb] : live) {
        if (fixtures_.count(c)) continue;
        b2Body* body = bodyFor(*c, rb);
        b2PolygonShape shape;
        Vec2 offset = c->center();
        float angle = 0;
        if (rb && &rb->gameObject() != &c->gameObject()) {
            // A collider on a child of the body: place it in the body's frame.
            Vec3 cp = c->transform().position(), bp = rb->transform().position();
            float ba = rb->transform().angleZ() * kDegToRad;
            float dx = cp.x - bp.x, dy = cp.y - bp.y;
            offset = offset + Vec2{dx * std::cos(-ba) - dy * std::sin(-ba), dx * std::sin(-ba) + dy * std::cos(-ba)};
            angle = (c->transform().angleZ() - rb->transform().angleZ()) * kDegToRad;
        }
        float hx = std::max(0.01f, std::fabs(c->size().x * c->transform().localScale().x) / 2);
        float hy = std::max(0.01f, std::fabs(c->size().y * c->transform().localScale().y) / 2);
        shape.SetAsBox(hx, hy, b2Vec2(offset.x, offset.y), angle);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = c->isTrigger();
        fd.friction = 0.3f;
        fd.density = 1.0f;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        FixtureRecord rec;
        rec.fixture = body->CreateFixture(&fd);
        rec.body = body;
        rec.size = c->size();
        rec.center = c->center();
        rec.isTrigger = c->isTrigger();
        fixtures_[c] = rec;
        if (rb && body->GetType() == b2_dynamicBody) {
            // Keep the body's mass as the component says, whatever its fixtures' areas.
            b2MassData md;
            body->GetMassData(&md);
            if (md.mass > 0) {
                float scale = rb->mass / md.mass;
                md.mass = rb->mass;
                md.I *= scale;
                body->SetMassData(&md);
            }
        }
    }
    listHinges();
    listsStale_ = true;
}

void PhysicsWorld::listHinges() {
    // Joints that take part now (whether their bodies are there is checked every step).
    hinges_.clear();
    for (HingeJoint* j : physics::parts<HingeJoint>())
        if (takesPartNow(*j)) hinges_.push_back({j, ownBody(*j)});
    std::sort(hinges_.begin(), hinges_.end(), [](const LiveHinge& a, const LiveHinge& b) { return a.joint < b.joint; });
    hingeRecordsKnown_ = false;
}

void PhysicsWorld::rebuildLists() {
    snaps_.clear();
    bodyList_.clear();
    for (auto& [rb, rec] : bodies_) {
        rec.listed = std::uint32_t(bodyList_.size());
        bodyList_.push_back({rb, &rec, chainOf(rb->gameObject()), rec.body, &rb->transform()});
    }
    nodes_.clear();
    nodePath_.clear();
    colliderList_.clear();
    sweptNodes_.clear();
    for (auto& [c, rec] : fixtures_) {
        rec.listed = std::uint32_t(colliderList_.size());
        auto s = staticBodies_.find(c);
        BodyRecord* own = s != staticBodies_.end() ? &s->second : nullptr;
        colliderList_.push_back({c, own, own ? nodeOf(c->gameObject()) : -1});
    }
    // From now on code's changes to these transforms are counted.
    for (const Node& n : nodes_) watchTransform(n.object->transform());
    listsStale_ = false;
}

// The node of an object, made with those of its parents that are not on the path of the last
// object asked for. Colliders come in the order they were made, so neighbours mostly share
// their parents; an object reached again from elsewhere gets a second node, which is as good
// as the first (both are snapped together).
std::int32_t PhysicsWorld::nodeOf(const GameObject& object) {
    std::vector<const GameObject*>& missing = nodeMissing_;
    missing.clear();
    std::size_t keep = 0;  // entries of the path kept: the object's known parents
    // Climbs until it meets a parent on the last path, then adds the missing objects from the top
    // down. If the path is root 0, A 1, x 2 and y under A is asked for, the path is cut to root
    // and A, and y becomes node 3 with parent 1. Parents therefore have lower indices than their
    // children, which markChangedNodes() relies on.
    for (const GameObject* o = &object; o; o = o->parent()) {
        auto on = std::find_if(nodePath_.begin(), nodePath_.end(), [o](const auto& entry) { return entry.first == o; });
        if (on != nodePath_.end()) {
            keep = std::size_t(on - nodePath_.begin()) + 1;
            break;
        }
        missing.push_back(o);
    }
    nodePath_.resize(keep);
    for (auto o = missing.rbegin(); o != missing.rend(); ++o) {
        const std::int32_t parent = nodePath_.empty() ? -1 : nodePath_.back().second;
        nodePath_.push_back({*o, std::int32_t(nodes_.size())});
        nodes_.push_back({*o, parent, {}});
    }
    return nodePath_.back().second;
}

// The objects and components these passes read lie apart in memory: each pass asks for what
// it reads a few entries ahead, so that the reads overlap.
constexpr std::size_t kReadAhead = 8;

void PhysicsWorld::markChangedNodes() {
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kReadAhead < count && nodes_[i + kReadAhead].object)
            __builtin_prefetch(&nodes_[i + kReadAhead].object->transform());
        Node& n = nodes_[i];
        if (!n.object) {  // swept, as is everything below it
            n.changed = false;
            continue;
        }
        const Transform& t = n.object->transform();
        n.changed = !n.known || (n.parent >= 0 && nodes_[std::size_t(n.parent)].changed) || !n.pose.matches(t);
        // What a changed node's collider is pushed to, before anything moves again.
        if (n.changed) snap(n);
    }
}

void PhysicsWorld::snap(Node& n) {
    n.pose = LocalPose::of(n.object->transform());
    n.known = true;
}

PhysicsWorld::Chain PhysicsWorld::chainOf(const GameObject& object) {
    Chain chain;
    chain.start = std::uint32_t(snaps_.size());
    for (const GameObject* o = &object; o; o = o->parent()) {
        snaps_.push_back({&o->transform(), 0});
        ++chain.count;
    }
    return chain;  // not known until first read
}

void PhysicsWorld::pullBody(LiveBody& e) {
    Rigidbody* rb = e.rb;
    BodyRecord* rec = e.rec;
    b2Body* body = e.body;
    const b2Vec2 p = body->GetPosition();
    Transform& t = *e.transform;
    const float degrees = body->GetAngle() / kDegToRad;
    if (e.chain.count == 1) {
        t.placeFlat({p.x, p.y}, degrees, rec->lastPosition, rec->lastAngle);
        resnap(e.chain);
    } else {
        // Untouched: since the last pull code has written no transform of the chain (pushBodies
        // looked, and Box2D's step writes none), so the parent's pose and scale are those kept,
        // and only the object's own transform is written now.
        if (!e.untouched) {
            const Transform& parent = t.gameObject().parent()->transform();
            parent.worldPlace(e.parentPosition, e.parentAngle);
            e.parentScale = parent.localScale();
        }
        t.placeFlatUnder(e.parentPosition, e.parentAngle, e.parentScale, {p.x, p.y}, degrees, rec->lastPosition,
                         rec->lastAngle);
        if (e.untouched) snaps_[e.chain.start].writes = t.writes();
        else resnap(e.chain);
    }
    rb->velocity = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
    rb->angularVelocity = body->GetAngularVelocity() / kDegToRad;
}

// A static collider's body teleports to where code put the collider.
void PhysicsWorld::pushStatic(LiveCollider& e) {
    BodyRecord* rec = e.staticBody;
    Collider* c = e.collider;
    Vec3 p = c->transform().position();
    float a = c->transform().angleZ();
    // A changed node need not mean a moved collider: a new scale marks the node too. Comparing the
    // world pose spares Box2D a needless teleport.
    if (!(p == rec->lastPosition) || a != rec->lastAngle) {
        rec->body->SetTransform(b2Vec2(p.x, p.y), a * kDegToRad);
        rec->lastPosition = p;
        rec->lastAngle = a;
    }
}

void PhysicsWorld::followStatics() {
    markChangedNodes();
    for (LiveCollider& e : colliderList_)
        if (e.staticBody && e.collider && nodes_[std::size_t(e.node)].changed) pushStatic(e);
}

namespace {
template <class T>
void prefetchWhole(const T* object) {
    __builtin_prefetch(object);
    __builtin_prefetch(reinterpret_cast<const char*>(object) + sizeof(T) - 1);
}
}  // namespace

// What a push and a pull read of a body a few entries on: its component, Box2D body, record
// and the transforms of its chain.
void PhysicsWorld::readAhead(const LiveBody& e) const {
    if (!e.rb) return;
    prefetchWhole(e.rb);
    prefetchWhole(e.rec);
    const char* body = reinterpret_cast<const char*>(e.body);
    for (std::size_t at = 0; at < sizeof(b2Body); at += 64) __builtin_prefetch(body + at);
    for (std::uint32_t i = e.chain.start; i < e.chain.start + e.chain.count; ++i) prefetchWhole(snaps_[i].transform);
}

void PhysicsWorld::pushBodies() {
    // Objects moved by code: teleport their bodies. Push motion from the components.
    const std::size_t count = bodyList_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kReadAhead < count) readAhead(bodyList_[i + kReadAhead]);
        LiveBody& e = bodyList_[i];
        Rigidbody* rb = e.rb;
        if (!rb) continue;  // swept
        BodyRecord* rec = e.rec;
        b2Body* body = e.body;
        bool teleported = false;
        e.untouched = unchanged(e.chain);
        if (!e.untouched) {
            Vec3 p = rb->transform().position();
            float a = rb->transform().angleZ();
            if (!(p == rec->lastPosition) || a != rec->lastAngle) {
                body->SetTransform(b2Vec2(p.x, p.y), a * kDegToRad);
                teleported = true;
            }
        }
        if (pushLog) {
            const b2Vec2 at = body->GetPosition();
            pushLog->pushes.push_back({body, rb->velocity.x, rb->velocity.y, rb->angularVelocity * kDegToRad,
                                       rb->linearDamping, rb->angularDamping, rb->pendingForce.x, rb->pendingForce.y,
                                       rb->pendingTorque, teleported, at.x, at.y, body->GetAngle()});
        }
        body->SetLinearDamping(rb->linearDamping);
        body->SetAngularDamping(rb->angularDamping);
        body->SetLinearVelocity(b2Vec2(rb->velocity.x, rb->velocity.y));
        body->SetAngularVelocity(rb->angularVelocity * kDegToRad);
        if (rb->pendingForce.x != 0 || rb->pendingForce.y != 0)
            body->ApplyForceToCenter(b2Vec2(rb->pendingForce.x, rb->pendingForce.y), true);
        if (rb->pendingTorque != 0) body->ApplyTorque(rb->pendingTorque, true);
        rb->pendingForce = {};
        rb->pendingTorque = 0;
    }
}

bool PhysicsWorld::jointsChanged() const {
    if (!hingeRecordsKnown_) return true;
    std::size_t withJoint = 0;
    const std::size_t count = hinges_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kReadAhead < count) {
            const LiveHinge& next = hinges_[i + kReadAhead];
            prefetchWhole(next.joint);
            if (next.own) prefetchWhole(next.own);
            if (next.rec) __builtin_prefetch(next.rec);
        }
        const LiveHinge& h = hinges_[i];
        Rigidbody* other = h.joint->connectedBody.get();
        b2Body* a = h.own ? PhysicsParts::body(*h.own) : nullptr;
        b2Body* b = other ? PhysicsParts::body(*other) : nullptr;
        bool joined = a && b && a != b;
        const JointRecord* rec = h.rec;
        if (!joined) {
            if (rec) return true;
            continue;
        }
        if (!rec || !rec->joint || rec->bodyA != a || rec->bodyB != b) return true;
        ++withJoint;
    }
    return withJoint != joints_.size();
}

void PhysicsWorld::syncJoints() {
    // Joints that take part now, with the bodies they join.
    std::map<HingeJoint*, std::pair<b2Body*, b2Body*>, ByCreation> live;
    for (const LiveHinge& h : hinges_) {
        Rigidbody* other = h.joint->connectedBody.get();
        b2Body* a = h.own ? PhysicsParts::body(*h.own) : nullptr;
        b2Body* b = other ? PhysicsParts::body(*other) : nullptr;
        if (a && b && a != b) live[h.joint] = {a, b};
    }
    for (auto it = joints_.begin(); it != joints_.end();) {
        auto l = live.find(it->first);
        bool keep = l != live.end() && it->second.joint && l->second.first == it->second.bodyA &&
                    l->second.second == it->second.bodyB;
        if (!keep) {
            if (it->second.joint) world_->DestroyJoint(it->second.joint);
            it = joints_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [j, pair] : live) {
        if (joints_.count(j)) continue;
        b2RevoluteJointDef def;
        def.bodyA = pair.first;
        def.bodyB = pair.second;
        def.localAnchorA.Set(j->anchor.x, j->anchor.y);
        def.localAnchorB.Set(j->connectedAnchor.x, j->connectedAnchor.y);
        def.referenceAngle = 0;  // limits count from the two bodies' frames lined up
        def.collideConnected = false;
        def.enableLimit = j->useLimits;
        def.lowerAngle = std::min(j->lowerAngle, j->upperAngle) * kDegToRad;
        def.upperAngle = std::max(j->lowerAngle, j->upperAngle) * kDegToRad;
        joints_[j] = {world_->CreateJoint(&def), pair.first, pair.second};
    }
    for (LiveHinge& h : hinges_) {
        auto rec = joints_.find(h.joint);
        h.rec = rec != joints_.end() ? &rec->second : nullptr;
    }
    hingeRecordsKnown_ = true;
}

void PhysicsWorld::step(float seconds) {
    const physics::Books& books = physics::books();
    const std::uint64_t version = books.version;
    const std::uint64_t destroyVersion = books.destroyVersion;
    bool changed = version != seenVersion_;
    if (!changed && destroyVersion != seenDestroyVersion_) {
        if (engine_.destroysPending()) {
            // Parts marked for destruction leave at once, before the sweep drops them.
            changed = true;
        } else {
            // Every object marked has been swept, and forget() dropped the bodies, fixtures
            // and joints of its parts: what a reconcile would find to do, but for the hinges'
            // list, which may name a hinge that is gone.
            listHinges();
            seenDestroyVersion_ = destroyVersion;
        }
    }
    if (!changed) {
        const bool rebuilt = listsStale_;
        if (rebuilt) rebuildLists();
        else if (!sweptNodes_.empty()) dropSweptNodes();
        if (rebuilt || books.watchedMoves != seenTransformChanges_) {
            seenTransformChanges_ = books.watchedMoves;
            followStatics();
        }
    }
    if (changed) {
        reconcile();
        seenVersion_ = version;
        seenDestroyVersion_ = destroyVersion;
        rebuildLists();
        for (LiveCollider& e : colliderList_)
            if (e.staticBody && e.collider) pushStatic(e);
        for (Node& n : nodes_) snap(n);
        seenTransformChanges_ = books.watchedMoves;
    }
    pushBodies();
    if (pushLog) pushLog->stepEnds.push_back(std::uint32_t(pushLog->pushes.size()));
    if (changed || jointsChanged()) syncJoints();
    // Box2D's step of a world without bodies changes nothing but the rate of the last step it
    // keeps, which a step of the same length leaves as it is; it still reads the clock a dozen
    // times for its own timers. So an empty world steps only when the length changes.
    if (world_->GetBodyCount() > 0 || seconds != steppedSeconds_) {
        world_->Step(seconds, 8, 3);
        steppedSeconds_ = seconds;
    }
    const std::size_t count = bodyList_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kReadAhead < count) readAhead(bodyList_[i + kReadAhead]);
        if (bodyList_[i].rb) pullBody(bodyList_[i]);  // not swept
    }
}

void PhysicsWorld::deliver(Collider& a, Collider& b) {
    if (!takesPart(a) || !takesPart(b)) return;
    Rigidbody* ra = a.attachedRigidbody();
    Rigidbody* rb = b.attachedRigidbody();
    if (a.isTrigger() || b.isTrigger()) {
        sendTrigger(a.gameObject(), ra, b);
        // The first side's hooks may have disabled either collider, so both are tested again
        // before the second side hears of the contact.
        if (takesPart(a) && takesPart(b)) sendTrigger(b.gameObject(), rb, a);
        return;
    }
    // A collider without a Rigidbody counts as still. With a at (3, 0) and b static, a's side
    // receives (3, 0) and b's side (-3, 0).
    Vec2 va = ra ? ra->velocity : Vec2{}, vb = rb ? rb->velocity : Vec2{};
    sendCollision(a.gameObject(), ra, b, va - vb);
    if (b.isActiveAndEnabled()) sendCollision(b.gameObject(), rb, a, vb - va);
}

void PhysicsWorld::deliverContacts() {
    if (contacts_.empty()) return;
    auto found = std::move(contacts_);
    contacts_.clear();
    for (auto& [a, b] : found) {
        Collider* ca = a.get();
        Collider* cb = b.get();
        if (ca && cb) deliver(*ca, *cb);
    }
}

// Drops the records of a body's fixtures before the body goes; the body's own fixture list
// names their colliders, so this does not walk every fixture of the world.
void PhysicsWorld::forgetFixturesOf(b2Body* body) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        auto* col = reinterpret_cast<Collider*>(f->GetUserData().pointer);
        auto rec = fixtures_.find(col);
        if (rec == fixtures_.end() || rec->second.body != body) continue;
        if (rec->second.listed < colliderList_.size() && colliderList_[rec->second.listed].collider == col)
            colliderList_[rec->second.listed].collider = nullptr;
        fixtures_.erase(rec);
    }
}

void PhysicsWorld::dropSweptNodes() {
    std::sort(sweptNodes_.begin(), sweptNodes_.end());
    for (Node& n : nodes_)
        if (n.object && std::binary_search(sweptNodes_.begin(), sweptNodes_.end(), n.object)) n.object = nullptr;
    sweptNodes_.clear();
}

// The lists lose the entries of the object's parts in place, keeping the others' order (what
// Box2D is given, in which order, stays as a rebuild of the lists would give it: the entries
// left are those a rebuild makes, and the nodes of objects still there keep their snapshots,
// which a rebuild would take again from transforms that have not changed). A hinge gone makes
// the lists again.
void PhysicsWorld::forget(GameObject& object) {
    hingeRecordsKnown_ = false;
    if (object.transform().isWatched()) sweptNodes_.push_back(&object);
    for (auto& c : object.components()) {
        Component* comp = c.get();
        if (auto* hinge = dynamic_cast<HingeJoint*>(comp)) {
            listsStale_ = true;
            if (auto j = joints_.find(hinge); j != joints_.end()) {
                if (j->second.joint) world_->DestroyJoint(j->second.joint);
                joints_.erase(j);
            }
        }
        if (auto* col = dynamic_cast<Collider*>(comp)) {
            if (auto f = fixtures_.find(col); f != fixtures_.end()) {
                if (f->second.listed < colliderList_.size() && colliderList_[f->second.listed].collider == col)
                    colliderList_[f->second.listed].collider = nullptr;
                f->second.body->DestroyFixture(f->second.fixture);
                fixtures_.erase(f);
            }
            if (auto s = staticBodies_.find(col); s != staticBodies_.end()) {
                world_->DestroyBody(s->second.body);
                staticBodies_.erase(s);
            }
        }
        if (auto* rb = dynamic_cast<Rigidbody*>(comp)) {
            if (auto b = bodies_.find(rb); b != bodies_.end()) {
                if (b->second.listed < bodyList_.size() && bodyList_[b->second.listed].rb == rb)
                    bodyList_[b->second.listed].rb = nullptr;
                // The body's own fixtures name their colliders: no walk over every fixture.
                forgetFixturesOf(b->second.body);
                world_->DestroyBody(b->second.body);
                PhysicsParts::body(*rb) = nullptr;
                bodies_.erase(b);
            }
        }
    }
}

void HingeJoint::registerType(TypeBuilder<HingeJoint>& t) {
    t.field("connectedBody", &HingeJoint::connectedBody)
        .field("anchor", &HingeJoint::anchor)
        .field("connectedAnchor", &HingeJoint::connectedAnchor)
        .field("useLimits", &HingeJoint::useLimits)
        .field("lowerAngle", &HingeJoint::lowerAngle)
        .field("upperAngle", &HingeJoint::upperAngle);
}
HAUL_REGISTER_COMPONENT(HingeJoint)

}  // namespace haul
