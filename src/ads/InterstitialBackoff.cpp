/*
 * Defines the three shared backoff values and clears them together, so that after a reset neither
 * a delay nor a waiting unit id carries over.
 */
#include "ads/InterstitialBackoff.h"

#include "platform/Registry.h"

namespace haul {

double InterstitialBackoff::wait = 0;
RoutineHandle InterstitialBackoff::pending;
std::string InterstitialBackoff::waitingUnit;

void InterstitialBackoff::reset() {
    wait = 0;
    pending = {};
    waitingUnit.clear();
}

void InterstitialBackoff::registerType(TypeBuilder<InterstitialBackoff>& t) {
    t.staticField("wait", &wait).staticField("pending", &pending).staticField("waitingUnit", &waitingUnit);
}
HAUL_REGISTER_STATIC(InterstitialBackoff)

}  // namespace haul
