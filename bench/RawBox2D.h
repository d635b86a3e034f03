#pragma once
// Box2D alone on the bodies of a running game: a copy of the game's Box2D world (bodies,
// fixtures, masses, velocities, joints), driven as the engine drives it, with nothing of the
// engine around it: each step, every body gets what the engine's step pushed to its own body
// (velocities, damping, forces, teleports; PhysicsWorld::pushLog), then the world steps. What
// the engine's frame is set beside.
#include <memory>
#include <unordered_map>

#include "runtime/physics/PhysicsWorld.h"

class b2World;
class b2Body;

namespace haul {
class Engine;
}

namespace haul::bench {

class RawBox2D {
public:
    /// A copy of the engine's physics world as it is now.
    explicit RawBox2D(const Engine& engine);
    ~RawBox2D();

    /// Runs the steps of the log, each with the pushes the engine made before its own step
    /// (bodies the copy does not have are left out): the milliseconds they took, the log
    /// translated to the copy's bodies first, outside the timing.
    double drive(const PhysicsWorld::PushLog& log);
    /// The copy's bodies that are awake and not static, now.
    int awakeBodies() const;
    /// The same count for a world.
    static int awakeBodies(const b2World& world);

private:
    std::unique_ptr<b2World> world_;
    std::unordered_map<const b2Body*, b2Body*> copies_;  // the engine's body to the copy's
    struct Push {
        b2Body* body;
        PhysicsWorld::BodyPush what;
    };
    std::vector<Push> pushes_;  // a log translated, reused
};

}  // namespace haul::bench
