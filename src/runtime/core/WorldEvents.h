#pragma once
// What happens to objects, components and transforms, announced to whoever listens. A module
// that mirrors part of the world in a library of its own (the Box2D bodies behind colliders)
// keeps its books from these instead of looking the scene over. Listeners are process-wide,
// like the component registry: every engine's objects are announced to all of them, and each
// listener tells its engine's objects apart itself (Engine::inWorld).
//
// Announcements are made as the change happens, before the hooks it causes (OnEnable,
// OnDisable, OnDestroy) run. A listener must not change the tree of objects.
#include <cstdint>

#include "platform/Object.h"

namespace haul {

struct WorldEvent {
    enum class Kind : std::uint8_t {
        ObjectCreated,        // object: made in the running world, at the root or under a parent
        ComponentAdded,       // object, component: attached to an object (running or being staged)
        ComponentGone,        // component (its own type's part already gone), object: its owner, if any
        ComponentEnabled,     // object, component: its own enabled flag set
        ComponentDisabled,    // object, component: its own enabled flag cleared
        ObjectActivated,      // object: its own active flag set (the subtree may now take part)
        ObjectDeactivated,    // object: its own active flag cleared
        ObjectMoved,          // object: moved under another parent, or made persistent
        ObjectDestroyMarked,  // object: marked for destruction, with everything below it
        SceneReplacing,       // the scene's roots are about to go, then (again) the new ones stand
        TransformMoved,       // object: a local transform one listener watches was changed
    };
    Kind kind;
    const GameObject* object = nullptr;
    const Component* component = nullptr;
};

using WorldListener = void (*)(const WorldEvent& event);
/// Adds a listener (at static initialisation, like a module factory); called in the order added.
bool listenToWorld(WorldListener listener);
/// Has the object's local transform announced (TransformMoved) whenever code changes it from
/// now on. Watching costs nothing to the transforms nobody watches.
void watchTransform(const Transform& transform);

namespace detail {
void announce(const WorldEvent& event);
inline void announce(WorldEvent::Kind kind, const GameObject* object, const Component* component = nullptr) {
    announce(WorldEvent{kind, object, component});
}
}  // namespace detail

}  // namespace haul
