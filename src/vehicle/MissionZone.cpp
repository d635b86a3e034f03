/*
 * Turns a vehicle's arrival into a change of the level's state. The trigger either completes the
 * zone at once or leaves the vehicle in waiting_, which each physics step tests again until the
 * vehicle qualifies or leaves. One vehicle is held at a time, so a later unready one replaces it.
 */
#include "vehicle/MissionZone.h"

#include <cmath>

#include "platform/Registry.h"
#include "platform/View.h"
#include "vehicle/Trailer.h"
#include "vehicle/VehicleController.h"

namespace haul {

namespace {
// A watched vehicle counts as inside while its centre is within the zone grown by this
// (units): more than half a vehicle's length, as the trigger fires at its first touch.
constexpr float kMargin = 3.5f;
}  // namespace

bool MissionZone::ready(VehicleController& v) const {
    // Reversing counts as speed too, and exactly maxSpeed is still too fast.
    if (maxSpeed > 0 && std::fabs(v.speed) >= maxSpeed) return false;
    return !needsTrailer || Trailer::towedByVehicle(v.gameObject()) != nullptr;
}

bool MissionZone::inside(VehicleController& v) const {
    auto* box = gameObject().GetComponent<BoxCollider>();
    if (!box || !v.gameObject().activeInHierarchy()) return false;
    Vec3 zp = transform().position(), vp = v.transform().position();
    // Turning the offset back by the zone's angle lets a rotated box be tested along its own axes:
    // with the zone at 90 degrees, a vehicle 5 units above it gets lx 5, ly 0.
    float a = -transform().angleZ() * kDegToRad;
    float dx = vp.x - zp.x, dy = vp.y - zp.y;
    float lx = dx * std::cos(a) - dy * std::sin(a) - box->center().x;
    float ly = dx * std::sin(a) + dy * std::cos(a) - box->center().y;
    return std::fabs(lx) <= box->size().x / 2 + kMargin && std::fabs(ly) <= box->size().y / 2 + kMargin;
}

void MissionZone::reach(VehicleController& v) {
    // Drops a waiting vehicle even when another one arrived, since FixedUpdate does not test
    // `once` and would reach the zone again.
    waiting_ = nullptr;
    reached = true;
    if (auto* goal = gameObject().GetComponent<Role>()) goal->setEnabled(false);  // the guide moves on
    if (detachTrailer)
        if (Trailer* t = Trailer::towedByVehicle(v.gameObject())) t->detach();
    for (auto& r : show)
        if (GameObject* o = r.get()) o->SetActive(true);
    // Runs after `show`, so an object in both lists ends inactive.
    for (auto& r : hide)
        if (GameObject* o = r.get()) o->SetActive(false);
}

void MissionZone::OnTriggerEnter(Collider& other) {
    if (once && reached) return;
    Rigidbody* rb = other.attachedRigidbody();
    auto* v = (rb ? &rb->gameObject() : &other.gameObject())->GetComponent<VehicleController>();
    if (!v) return;
    if (ready(*v)) reach(*v);
    else waiting_ = v;
}

void MissionZone::FixedUpdate() {
    VehicleController* v = waiting_.get();
    if (!v) return;
    // Tested before ready(), so a vehicle that has left cannot complete the zone by slowing down
    // elsewhere.
    if (!inside(*v)) waiting_ = nullptr;
    else if (ready(*v)) reach(*v);
}

void MissionZone::registerType(TypeBuilder<MissionZone>& t) {
    t.field("needsTrailer", &MissionZone::needsTrailer)
        .field("detachTrailer", &MissionZone::detachTrailer)
        .field("maxSpeed", &MissionZone::maxSpeed)
        .field("show", &MissionZone::show)
        .field("hide", &MissionZone::hide)
        .field("once", &MissionZone::once)
        .field("reached", &MissionZone::reached);
}
HAUL_REGISTER_COMPONENT(MissionZone)

}  // namespace haul
