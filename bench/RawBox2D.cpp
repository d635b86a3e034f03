/*
 * Rebuilds the engine's Box2D world as a separate b2World and steps that copy with the motion the
 * engine logged, timing Box2D alone. The constructor makes the copy and fills copies_, the map
 * from each original body to its twin. drive() translates a log through that map into pushes_
 * before it starts the clock, so the lookups stay out of the figure. The copy's state carries over
 * from one drive() to the next, so logs must begin at the copied moment and follow in recorded
 * order.
 */
#include "RawBox2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/Time.h"
#include "runtime/physics/PhysicsWorld.h"

namespace haul::bench {

namespace {

// Box2D keeps its lists newest first: made again oldest first, a copy keeps the order.
template <class T, class Next>
std::vector<const T*> oldestFirst(const T* first, Next next) {
    std::vector<const T*> all;
    for (const T* p = first; p; p = next(p)) all.push_back(p);
    std::reverse(all.begin(), all.end());
    return all;
}

std::unique_ptr<b2World> copyOf(const b2World& from, std::unordered_map<const b2Body*, b2Body*>& bodies) {
    auto to = std::make_unique<b2World>(from.GetGravity());
    for (const b2Body* b : oldestFirst(from.GetBodyList(), [](const b2Body* b) { return b->GetNext(); })) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.enabled = b->IsEnabled();
        b2Body* copy = to->CreateBody(&def);
        for (const b2Fixture* f : oldestFirst(b->GetFixtureList(), [](const b2Fixture* f) { return f->GetNext(); })) {
            b2FixtureDef fd;
            // CreateFixture clones the shape, so the two worlds share none.
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            copy->CreateFixture(&fd);
        }
        // Set after the fixtures, because creating one with a density recomputes the body's mass
        // from its shapes and would overwrite values set by hand.
        b2MassData md;
        b->GetMassData(&md);
        copy->SetMassData(&md);
        bodies[b] = copy;
    }
    // Joints come last: each needs the twins of both its bodies, and at() throws if one has none.
    for (const b2Joint* j : oldestFirst(from.GetJointList(), [](const b2Joint* j) { return j->GetNext(); })) {
        if (j->GetType() != e_revoluteJoint) throw std::logic_error("the copy knows revolute joints only");
        auto* r = static_cast<const b2RevoluteJoint*>(j);
        b2RevoluteJointDef def;
        def.bodyA = bodies.at(const_cast<b2Joint*>(j)->GetBodyA());
        def.bodyB = bodies.at(const_cast<b2Joint*>(j)->GetBodyB());
        def.localAnchorA = r->GetLocalAnchorA();
        def.localAnchorB = r->GetLocalAnchorB();
        def.referenceAngle = r->GetReferenceAngle();
        def.enableLimit = r->IsLimitEnabled();
        def.lowerAngle = r->GetLowerLimit();
        def.upperAngle = r->GetUpperLimit();
        def.collideConnected = j->GetCollideConnected();
        to->CreateJoint(&def);
    }
    return to;
}

}  // namespace

RawBox2D::RawBox2D(const Engine& engine) {
    auto* physics = engine.module<PhysicsWorld>();
    if (!physics) throw std::logic_error("the engine has no physics world");
    world_ = copyOf(physics->box2d(), copies_);
}

RawBox2D::~RawBox2D() = default;

double RawBox2D::drive(const PhysicsWorld::PushLog& log) {
    using Clock = std::chrono::steady_clock;
    pushes_.clear();
    std::vector<std::uint32_t> ends;
    // stepEnds holds running totals: {2, 5} gives pushes 0 and 1 to the first step, 2 to 4 to the
    // second. If push 3 has no twin it is dropped and ends becomes {2, 4}. A step without pushes
    // repeats the previous end and is still stepped.
    std::uint32_t from = 0;
    for (std::uint32_t end : log.stepEnds) {
        for (std::uint32_t i = from; i < end; ++i) {
            const auto copy = copies_.find(log.pushes[i].body);
            if (copy != copies_.end()) pushes_.push_back({copy->second, log.pushes[i]});
        }
        ends.push_back(std::uint32_t(pushes_.size()));
        from = end;
    }
    const auto t0 = Clock::now();
    std::uint32_t at = 0;
    for (std::uint32_t end : ends) {
        for (; at < end; ++at) {
            const Push& p = pushes_[at];
            b2Body* body = p.body;
            const PhysicsWorld::BodyPush& w = p.what;
            if (w.teleported) body->SetTransform(b2Vec2(w.x, w.y), w.angle);
            body->SetLinearDamping(w.linearDamping);
            body->SetAngularDamping(w.angularDamping);
            body->SetLinearVelocity(b2Vec2(w.vx, w.vy));
            body->SetAngularVelocity(w.angularVelocity);
            // Applying a force with true wakes the body, so zero forces are skipped to let a
            // sleeping one rest. Step clears forces when it finishes, hence they are applied again
            // before each step.
            if (w.fx != 0 || w.fy != 0) body->ApplyForceToCenter(b2Vec2(w.fx, w.fy), true);
            if (w.torque != 0) body->ApplyTorque(w.torque, true);
        }
        world_->Step(Time::fixedDeltaTime, 8, 3);
    }
    // Milliseconds for the whole log, not per step.
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int RawBox2D::awakeBodies() const { return awakeBodies(*world_); }

int RawBox2D::awakeBodies(const b2World& world) {
    int awake = 0;
    // Static and disabled bodies can carry the awake flag without being simulated, so the flag
    // alone would overcount.
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody && b->IsEnabled() && b->IsAwake()) ++awake;
    return awake;
}

}  // namespace haul::bench
