/*
 * Filters the vehicle's contacts, triggers by object name and collisions by tag, and passes the
 * hazardous ones to the LevelFailedReason in the scene, if there is one.
 */
#include "game/HazardReporter.h"

#include "game/LevelFailedReason.h"
#include "platform/Registry.h"

namespace haul {

void HazardReporter::OnTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject().name();
    if (name != "Male" && name != "Female") return;
    if (auto* r = FindObjectOfType<LevelFailedReason>()) r->hitPedestrian();
}

void HazardReporter::OnCollisionEnter(Collision& collision) {
    // The object is tested first, since a collision may carry none to read a tag from.
    if (!collision.gameObject || collision.gameObject->tag() != "OilBarrel") return;
    if (auto* r = FindObjectOfType<LevelFailedReason>()) r->hitOilBarrel();
}

void HazardReporter::registerType(TypeBuilder<HazardReporter>&) {}
HAUL_REGISTER_COMPONENT(HazardReporter)

}  // namespace haul
