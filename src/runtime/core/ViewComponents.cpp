// The camera and role components of platform/View.h.
#include "platform/Registry.h"
#include "platform/View.h"

namespace haul {

void Camera::registerType(TypeBuilder<Camera>& t) {
    t.field("viewHeight", &Camera::viewHeight)
        .field("followRotation", &Camera::followRotation)
        .field("priority", &Camera::priority)
        .field("plane", &Camera::plane);
}
HAUL_REGISTER_COMPONENT(Camera)

namespace {
// Carries one role query through the walk's untyped context pointer. The name is only a view, so
// the caller's string must outlive the walk.
struct Search {
    std::string_view role;
    bool firstOnly;
    std::vector<GameObject*> found;
};
// The cast to Role relies on isRole having filtered the components first. Returning true carries
// the walk on, so a disabled or differently named role is passed over; with firstOnly the first
// match returns false and ends it.
bool visitRole(Component& c, void* context) {
    auto* s = static_cast<Search*>(context);
    auto& r = static_cast<Role&>(c);
    if (!r.enabled() || r.role() != s->role) return true;
    s->found.push_back(&r.gameObject());
    return !s->firstOnly;
}
bool isRole(const Component& c) { return detail::cachedCast<Role>(&c) != nullptr; }

// Through the engine's remembered lookup of the type: a walk over the roles, not the scene.
std::vector<GameObject*> search(std::string_view role, bool firstOnly) {
    Search search{role, firstOnly, {}};
    detail::forEachLiveOfType(typeid(Role), isRole, visitRole, &search);
    // A member of a local is not moved implicitly on return; without std::move the vector would be
    // copied.
    return std::move(search.found);
}
}  // namespace

// Null when no enabled role has this name.
GameObject* Role::first(std::string_view role) {
    std::vector<GameObject*> found = search(role, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> Role::all(std::string_view role) { return search(role, false); }

namespace {
struct EachLive {
    bool (*visit)(Role&, void*);
    void* context;
};
bool visitEnabled(Component& c, void* context) {
    auto* e = static_cast<EachLive*>(context);
    auto& r = static_cast<Role&>(c);
    // A disabled role yields true without calling the visitor, so the walk continues; otherwise
    // the visitor's own result decides.
    return !r.enabled() || e->visit(r, e->context);
}
}  // namespace

void Role::eachLive(bool (*visit)(Role&, void*), void* context) {
    EachLive each{visit, context};
    detail::forEachLiveOfType(typeid(Role), isRole, visitEnabled, &each);
}

void Role::registerType(TypeBuilder<Role>& t) {
    t.field("role", &Role::role, &Role::setRole).field("rank", &Role::rank);
}
HAUL_REGISTER_COMPONENT(Role)

}  // namespace haul
