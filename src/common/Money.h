#pragma once
// Arithmetic on the stored money and coin counters: 32-bit ints that saturate instead of
// overflowing, so a large balance plus a reward stays at the largest int.
#include <climits>

namespace haul::money {

/// value + delta, held to INT_MIN..INT_MAX.
constexpr int SaturatingAdd(int value, int delta) {
    long long sum = static_cast<long long>(value) + delta;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace haul::money
