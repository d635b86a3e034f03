// The camera and role components of platform/View.h.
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
struct Search {
    std::string_view role;
    bool firstOnly;
    std::vector<GameObject*> found;
};
bool visitRole(Component& c, void* context) {
    auto* s = static_cast<Search*>(context);
    auto* r = dynamic_cast<Role*>(&c);
    if (!r || !r->enabled() || r->role != s->role) return true;
    s->found.push_back(&r->gameObject());
    return !s->firstOnly;
}
}  // namespace

GameObject* Role::first(std::string_view role) {
    Search search{role, true, {}};
    detail::forEachLiveComponent(visitRole, &search);
    return search.found.empty() ? nullptr : search.found.front();
}

std::vector<GameObject*> Role::all(std::string_view role) {
    Search search{role, false, {}};
    detail::forEachLiveComponent(visitRole, &search);
    return std::move(search.found);
}

void Role::registerType(TypeBuilder<Role>& t) { t.field("role", &Role::role).field("rank", &Role::rank); }
HAUL_REGISTER_COMPONENT(Role)

}  // namespace haul
