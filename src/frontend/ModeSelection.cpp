/*
 * Stores the chosen mode as a pair of flags and then opens the matching scene; going back to the
 * main menu leaves the flags as they were.
 */
#include "frontend/ModeSelection.h"

#include "common/PrefsKeys.h"
#include "common/QTZApplication.h"
#include "platform/Registry.h"

namespace haul {

void ModeSelection::SceneManagerController(int choice) {
    switch (choice) {
        case 0:
            // Both flags are written, and before the load, so that exactly one is 1 when
            // LevelSelectionRouter reads them later.
            keys::set(keys::EasyMode, 1);
            keys::set(keys::ChallangeMode, 0);
            QTZApplication::LoadLevel("EasyLevelSelection");
            break;
        case 1:
            keys::set(keys::ChallangeMode, 1);
            keys::set(keys::EasyMode, 0);
            QTZApplication::LoadLevel("ChallangeLevelSelection");
            break;
        case 2: QTZApplication::LoadLevel("MainMenu"); break;
        default: break;
    }
}

void ModeSelection::registerType(TypeBuilder<ModeSelection>& t) {
    t.op("SceneManagerController", &ModeSelection::SceneManagerController);
}
HAUL_REGISTER_COMPONENT(ModeSelection)

}  // namespace haul
