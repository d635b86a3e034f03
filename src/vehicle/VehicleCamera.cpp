#include "vehicle/VehicleCamera.h"

#include <cmath>

#include "platform/Time.h"
#include "vehicle/VehicleController.h"

namespace haul {

namespace {

/// Shortest signed turn from a to b, in degrees.
float turn(float a, float b) { return std::remainder(b - a, 360.0f); }
}  // namespace

void VehicleCamera::LateUpdate() {
    GameObject* t = target.get();
    if (!t || !t->activeInHierarchy()) {
        auto* v = FindObjectOfType<VehicleController>();
        t = v ? &v->gameObject() : nullptr;
    }
    if (!t) return;

    Transform& goal = t->transform();
    float angle = followRotation ? goal.angleZ() : 0.0f;
    Vec3 gp = goal.position();
    Vec2 look = Vec2{gp.x, gp.y} + rotate(offset, angle);

    Transform& self = transform();
    bool snap = following_.get() != t || followSpeed <= 0;
    following_ = t;
    float k = snap ? 1.0f : 1.0f - std::exp(-followSpeed * Time::deltaTime());
    Vec3 p = self.position();
    self.setPosition({p.x + (look.x - p.x) * k, p.y + (look.y - p.y) * k, p.z});
    float a = self.angleZ();
    self.setAngleZ(a + turn(a, angle) * k);
}

void VehicleCamera::registerType(TypeBuilder<VehicleCamera>& t) {
    t.field("target", &VehicleCamera::target)
        .field("offset", &VehicleCamera::offset)
        .field("followSpeed", &VehicleCamera::followSpeed)
        .field("followRotation", &VehicleCamera::followRotation)
        .field("viewHeight", &VehicleCamera::viewHeight);
}
HAUL_REGISTER_COMPONENT(VehicleCamera)

}  // namespace haul
