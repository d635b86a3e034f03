#pragma once
// The game's random draws. The runtime seeds them (the runner's --seed), so a run repeats.
#include <cstdint>

namespace haul {

class Random {
public:
    /// A uniform integer from minInclusive to maxExclusive - 1.
    static int Range(int minInclusive, int maxExclusive);
    /// A uniform float from minInclusive to maxInclusive.
    static float Range(float minInclusive, float maxInclusive);
    static void seed(std::uint64_t seed);
    /// Draws a seed from the current sequence and restarts the sequence from it; returns the
    /// seed. A replay starts each recorded scene so, and needs only that seed to repeat it.
    static std::uint64_t reseed();
};

}  // namespace haul
