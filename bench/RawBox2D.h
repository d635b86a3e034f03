#pragma once
// Box2D alone on the bodies of a running game: a copy of the game's Box2D world (bodies,
// fixtures, masses, velocities, joints), stepped as the engine steps it, with nothing of the
// engine around it. What the engine's frame is set beside. The bodies awake in the engine's
// world when it is copied are kept awake in the copy: nothing drives them there.
#include <memory>

class b2World;

namespace haul {
class Engine;
}

namespace haul::bench {

class RawBox2D {
public:
    /// A copy of the engine's physics world as it is now.
    explicit RawBox2D(const Engine& engine);
    ~RawBox2D();

    /// One frame of `seconds`: as many steps of 0.02 s as the accumulated time holds, as the
    /// engine runs them.
    void frame(double seconds);
    /// Milliseconds per frame of 1/60 s: the best of `passes` runs of `frames` frames each.
    double bestFrameMs(int frames, int passes);
    /// The copy's bodies that are awake and not static, now.
    int awakeBodies() const;
    /// The same count for a world.
    static int awakeBodies(const b2World& world);

private:
    std::unique_ptr<b2World> world_;
    double accumulator_ = 0;
};

}  // namespace haul::bench
