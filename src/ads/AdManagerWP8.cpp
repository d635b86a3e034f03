#include "ads/AdManagerWP8.h"
#include "platform/Registry.h"

namespace haul {

std::unique_ptr<AdManagerWP8> AdManagerWP8::Instance;

AdManagerWP8& AdManagerWP8::sharedManager() {
    if (!Instance) Instance = std::make_unique<AdManagerWP8>();
    return *Instance;
}

void AdManagerWP8::registerType(TypeBuilder<AdManagerWP8>& t) {
    // Only the shared object's creation is reachable by name: the callbacks are the host's.
    t.op(
        "sharedManager", +[] { sharedManager(); });
}
HAUL_REGISTER_STATIC(AdManagerWP8)

}  // namespace haul
