/*
 * Registers a single operation that hands "MainMenu" to the shared scene change, which stays put
 * if the build lacks that scene.
 */
#include "daily/DailyBackButton.h"

#include "common/QTZApplication.h"
#include "platform/Registry.h"

namespace haul {

void DailyBackButton::backToMainMenu() { QTZApplication::LoadLevel("MainMenu"); }

void DailyBackButton::registerType(TypeBuilder<DailyBackButton>& t) {
    t.op("backToMainMenu", &DailyBackButton::backToMainMenu);
}
HAUL_REGISTER_COMPONENT(DailyBackButton)

}  // namespace haul
