/*
 * Keeps one list of listeners for the process and calls each directly, in the order added, for
 * every event.
 */
#include "runtime/core/WorldEvents.h"

#include <vector>

namespace haul {

namespace {
std::vector<WorldListener>& listeners() {
    // Built on first call, so static initialisers in other source files can register in any order.
    static auto* all = new std::vector<WorldListener>;  // never destroyed: objects may go as the process ends
    return *all;
}
}  // namespace

bool listenToWorld(WorldListener listener) {
    listeners().push_back(listener);
    return true;
}

void detail::announce(const WorldEvent& event) {
    for (WorldListener l : listeners()) l(event);
}

void watchTransform(const Transform& transform) { transform.watched_ = true; }

void detail::transformMoved(const Transform& transform) {
    announce(WorldEvent::Kind::TransformMoved, &transform.gameObject());
}

}  // namespace haul
