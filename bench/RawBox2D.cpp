/*
 * Clones the engine's Box2D world once, on construction, and times the stepping of that clone.
 * Bodies and their fixtures are made first, then the joints, which find their ends through a map
 * from source body to copy. Timing goes through frame(), which turns frame time into fixed steps
 * and carries the remainder over to the next call.
 */
#include "RawBox2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "BenchGame.h"
#include "platform/Time.h"
#include "runtime/physics/PhysicsWorld.h"

namespace haul::bench {

namespace {

// Box2D keeps its lists newest first: made again oldest first, a copy keeps the order.
template <class T, class Next>
std::vector<const T*> oldestFirst(const T* first, Next next) {
    std::vector<const T*> all;
    // A list C, B, A comes back as A, B, C; creating in that order puts each new item at the head,
    // giving C, B, A again.
    for (const T* p = first; p; p = next(p)) all.push_back(p);
    std::reverse(all.begin(), all.end());
    return all;
}

std::unique_ptr<b2World> copyOf(const b2World& from) {
    auto to = std::make_unique<b2World>(from.GetGravity());
    std::unordered_map<const b2Body*, b2Body*> bodies;
    for (const b2Body* b : oldestFirst(from.GetBodyList(), [](const b2Body* b) { return b->GetNext(); })) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        // A body awake in the engine is driven there (the accelerator is held), so it stays
        // awake; in the copy nothing drives it and it would coast to sleep after a second or
        // so, and Box2D alone would step bodies that the engine's world still moves.
        def.allowSleep = b->IsSleepingAllowed() && !b->IsAwake();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.enabled = b->IsEnabled();
        b2Body* copy = to->CreateBody(&def);
        for (const b2Fixture* f : oldestFirst(b->GetFixtureList(), [](const b2Fixture* f) { return f->GetNext(); })) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            // Box2D clones the shape here, so the copy shares no shape with the source.
            copy->CreateFixture(&fd);
        }
        // Set after the fixtures, because adding one with density recomputes the body's mass and
        // would overwrite these values.
        b2MassData md;
        b->GetMassData(&md);
        copy->SetMassData(&md);
        bodies[b] = copy;
    }
    for (const b2Joint* j : oldestFirst(from.GetJointList(), [](const b2Joint* j) { return j->GetNext(); })) {
        // Guards the static_cast below.
        if (j->GetType() != e_revoluteJoint) throw std::logic_error("the copy knows revolute joints only");
        auto* r = static_cast<const b2RevoluteJoint*>(j);
        b2RevoluteJointDef def;
        def.bodyA = bodies.at(const_cast<b2Joint*>(j)->GetBodyA());
        def.bodyB = bodies.at(const_cast<b2Joint*>(j)->GetBodyB());
        def.localAnchorA = r->GetLocalAnchorA();
        def.localAnchorB = r->GetLocalAnchorB();
        // The limits are measured from this angle, not from the pose at the moment of copying.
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
    world_ = copyOf(physics->box2d());
}

// Defined here, where b2World is a complete type that unique_ptr can delete.
RawBox2D::~RawBox2D() = default;

void RawBox2D::frame(double seconds) {
    accumulator_ += seconds;
    int steps = 0;
    // With steps of 0.02 s, six frames of 1/60 s run 0, 1, 1, 1, 1 and 1 steps. The sixth lands
    // just on 0.02, and the 1e-9 keeps rounding from delaying its step. Time beyond the step cap
    // stays in the accumulator.
    while (accumulator_ + 1e-9 >= Time::fixedDeltaTime && steps < Engine::kMaxStepsPerFrame) {
        accumulator_ -= Time::fixedDeltaTime;
        ++steps;
        world_->Step(Time::fixedDeltaTime, 8, 3);
    }
}

double RawBox2D::bestFrameMs(int frames, int passes) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int p = 0; p < passes; ++p) {
        const auto t0 = Clock::now();
        // Passes are not reset: each goes on from the state the last one left. `frames` must be
        // above zero, as it divides the time.
        for (int i = 0; i < frames; ++i) frame(kFrameSeconds);
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames);
    }
    return best;
}

int RawBox2D::awakeBodies() const { return awakeBodies(*world_); }

// Disabled bodies are left out, while kinematic ones count.
int RawBox2D::awakeBodies(const b2World& world) {
    int awake = 0;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody && b->IsEnabled() && b->IsAwake()) ++awake;
    return awake;
}

}  // namespace haul::bench
