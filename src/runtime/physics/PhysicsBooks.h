#pragma once
// The physics world's own books of its components, kept from their constructors and
// destructors and from what the core announces (runtime/core/WorldEvents.h): which colliders,
// bodies and hinges exist, and counters that move only with the changes that concern them.
// Process-wide, like the announcements; each world picks out its engine's parts.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/Physics.h"

namespace haul::physics {

struct Books {
    /// Moves with every change that can alter which colliders, bodies and hinges take part or
    /// what they attach to: one of them made, destroyed, enabled, disabled or reshaped; an
    /// object holding one, or above one, activated, deactivated or moved; a scene replaced.
    std::uint64_t version = 1;
    /// Moves instead of the version when the parts under an object are marked for
    /// destruction, and when such a part goes: once the engine has swept every object marked,
    /// the world has already dropped what those parts had (it forgets each object swept).
    std::uint64_t destroyVersion = 1;
    /// The changes code made to the local transforms the world watches (those of its static
    /// colliders' objects and their parents): while it stands still, none of them has moved.
    std::uint64_t watchedMoves = 0;
    /// Every collider, body and hinge in existence, loaded or staged.
    std::unordered_set<const Component*> all;
};
Books& books();

/// Every part of a type, in no particular order (each knows its slot).
template <class T>
std::vector<T*>& parts() {
    static std::vector<T*> all;
    return all;
}

}  // namespace haul::physics
