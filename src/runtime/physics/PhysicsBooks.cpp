/*
 * Keeps the process-wide lists of colliders, bodies and hinges, and turns world events into the
 * counters that tell a physics world what it must refresh. Each part stores its index in the
 * vector of its type, so removal needs no search. A part leaves that vector in
 * PhysicsParts::remove, but leaves the books' set on ComponentGone.
 */
#include "runtime/physics/PhysicsBooks.h"

#include "runtime/core/WorldEvents.h"

namespace haul {

namespace physics {
Books& books() {
    static Books* b = new Books;  // never destroyed: parts may go as the process ends
    return *b;
}
}  // namespace physics

namespace {
using physics::books;
using physics::parts;

template <class T>
void addPart(T& part, std::size_t& slot) {
    auto& all = parts<T>();
    slot = all.size();
    all.push_back(&part);
    books().all.insert(&part);
    ++books().version;
}

// Takes the part out of its slot; returns the part moved into that slot, if any. The books'
// set and counters hear of it when its component goes (ComponentGone), with its owner.
template <class T>
T* removePart(T& part, std::size_t slot) {
    auto& all = parts<T>();
    // A part that is not in its slot, such as one already removed, changes nothing.
    if (slot >= all.size() || all[slot] != &part) return nullptr;
    // Removing slot 1 of [A, B, C] leaves [A, C] and returns C, whose stored slot the caller must
    // set to 1. Removing C itself returns null.
    all[slot] = all.back();
    all.pop_back();
    return slot < all.size() ? all[slot] : nullptr;
}

// Searches the whole subtree, because moving or deactivating an object also affects the parts
// below it.
bool holdsPart(const GameObject& object) {
    const auto& all = books().all;
    for (const auto& c : object.components())
        if (all.count(c.get())) return true;
    for (std::size_t i = 0; const GameObject* child = object.GetChild(i); ++i)
        if (holdsPart(*child)) return true;
    return false;
}

void hear(const WorldEvent& e) {
    physics::Books& b = books();
    using Kind = WorldEvent::Kind;
    switch (e.kind) {
        case Kind::ComponentAdded:
        case Kind::ComponentEnabled:
        case Kind::ComponentDisabled:
            if (b.all.count(e.component)) ++b.version;
            break;
        case Kind::ComponentGone:
            // erase() returns 0 for components that are not physics parts, so their going moves no
            // counter.
            if (b.all.erase(e.component)) {
                if (e.object && e.object->isPendingDestroy()) ++b.destroyVersion;
                else ++b.version;
            }
            break;
        case Kind::ObjectActivated:
        case Kind::ObjectDeactivated:
        case Kind::ObjectMoved:
            // The empty test spares the subtree walk when there are no parts at all.
            if (!b.all.empty() && holdsPart(*e.object)) ++b.version;
            break;
        case Kind::ObjectDestroyMarked:
            if (!b.all.empty() && holdsPart(*e.object)) ++b.destroyVersion;
            break;
        case Kind::SceneReplacing: ++b.version; break;
        case Kind::TransformMoved: ++b.watchedMoves; break;
        case Kind::ObjectCreated: break;
    }
}

const bool g_listening = listenToWorld(hear);
}  // namespace

void PhysicsParts::add(Collider& c) { addPart(c, c.physicsSlot_); }
void PhysicsParts::add(Rigidbody& rb) { addPart(rb, rb.physicsSlot_); }
void PhysicsParts::add(HingeJoint& j) { addPart(j, j.physicsSlot_); }
void PhysicsParts::remove(Collider& c) {
    // c still holds the slot it vacated, which is now the moved part's.
    if (Collider* moved = removePart(c, c.physicsSlot_)) moved->physicsSlot_ = c.physicsSlot_;
}
void PhysicsParts::remove(Rigidbody& rb) {
    if (Rigidbody* moved = removePart(rb, rb.physicsSlot_)) moved->physicsSlot_ = rb.physicsSlot_;
}
void PhysicsParts::remove(HingeJoint& j) {
    if (HingeJoint* moved = removePart(j, j.physicsSlot_)) moved->physicsSlot_ = j.physicsSlot_;
}

}  // namespace haul
