/*
 * Registers the back press as a named operation and answers it by loading one fixed scene, keeping
 * no state.
 */
#include "ads/AdsTestSceneHandler.h"

#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

void AdsTestSceneHandler::BackButtonPressed() { SceneManager::LoadScene("AdViewScene"); }

void AdsTestSceneHandler::registerType(TypeBuilder<AdsTestSceneHandler>& t) {
    t.op("BackButtonPressed", &AdsTestSceneHandler::BackButtonPressed);
}
HAUL_REGISTER_COMPONENT(AdsTestSceneHandler)

}  // namespace haul
