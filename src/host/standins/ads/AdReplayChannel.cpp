// A recording's presses of the simulated ads' own controls (the window's close and skip) play
// back through the overlay, as the window pressed them.
#include "runtime/replay/ReplayPlayer.h"
#include "host/standins/ads/AdOverlay.h"

namespace haul {
namespace {
const bool registered = replay::addHostChannel("ad", [](const std::string& action) { AdOverlay::press(action); });
}  // namespace
}  // namespace haul
