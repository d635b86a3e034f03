#pragma once

namespace haul::bench {

/// Registers ScaledFrame/level:L/copies:N for N = 1, 10, 100 and 1000.
void registerScaledFrames(int level);

}  // namespace haul::bench
