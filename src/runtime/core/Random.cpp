/*
 * Draws from one engine shared by the process and started at seed 0, so the same calls give the
 * same numbers in the next run.
 */
#include "platform/Random.h"

#include <random>

namespace haul {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e(0);
    return e;
}
}  // namespace

void Random::seed(std::uint64_t s) { engine().seed(s); }

// The seed returned, given to seed(), replays what follows.
std::uint64_t Random::reseed() {
    const std::uint64_t s = engine()();
    engine().seed(s);
    return s;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // hi is excluded: (0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(lo, hi - 1)(engine());
}

float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(engine());
}

}  // namespace haul
