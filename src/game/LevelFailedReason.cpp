/*
 * Writes the cause of a failure into the panel's text through one latch, reported_. The three
 * cause methods go through report(), which writes only while the latch is open, and hiding the
 * panel opens it again.
 */
#include "game/LevelFailedReason.h"
#include "platform/Registry.h"

namespace haul {

void LevelFailedReason::report(const std::string& text) {
    if (reported_) return;
    reported_ = true;
    if (auto* t = reasonText.get()) t->text = text;
}

void LevelFailedReason::hitPedestrian() { report(pedestrianText); }
void LevelFailedReason::hitOilBarrel() { report(oilBarrelText); }
void LevelFailedReason::tooManyDamages() { report(damagesText); }

void LevelFailedReason::OnEnable() {
    // A cause can be reported before the panel is enabled. The latch check keeps the general text
    // from overwriting it.
    if (auto* t = reasonText.get(); t && !reported_) t->text = otherText;
}

void LevelFailedReason::OnDisable() { reported_ = false; }

void LevelFailedReason::registerType(TypeBuilder<LevelFailedReason>& t) {
    t.field("reasonText", &LevelFailedReason::reasonText)
        .field("pedestrianText", &LevelFailedReason::pedestrianText)
        .field("oilBarrelText", &LevelFailedReason::oilBarrelText)
        .field("damagesText", &LevelFailedReason::damagesText)
        .field("otherText", &LevelFailedReason::otherText)
        .field("reported_", &LevelFailedReason::reported_)
        .op("hitPedestrian", &LevelFailedReason::hitPedestrian)
        .op("hitOilBarrel", &LevelFailedReason::hitOilBarrel)
        .op("tooManyDamages", &LevelFailedReason::tooManyDamages);
}
HAUL_REGISTER_COMPONENT(LevelFailedReason)

}  // namespace haul
