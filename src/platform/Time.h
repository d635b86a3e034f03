#pragma once
// Game time. Scaled time runs at timeScale times real time; every wait of the game counts
// scaled time unless it says otherwise. Physics steps by fixedDeltaTime of scaled time.

namespace haul {

class Time {
public:
    static float timeScale();
    static void setTimeScale(float scale);
    /// Seconds of scaled time of this frame; inside FixedUpdate, the physics step.
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Scaled and unscaled seconds since the game started.
    static double time();
    static double unscaledTime();
    static constexpr float fixedDeltaTime = 0.02f;
    static long long frameCount();
};

}  // namespace haul
