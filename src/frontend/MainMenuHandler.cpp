/*
 * Offers one operation, registered by name so that a control can be bound to it, which opens the
 * ad test scene.
 */
#include "frontend/MainMenuHandler.h"

#include "common/QTZApplication.h"
#include "platform/Registry.h"

namespace haul {

void MainMenuHandler::LoadAdsTestSceneWithLoadingScreen() { QTZApplication::LoadLevel("AdsTestScene"); }

void MainMenuHandler::registerType(TypeBuilder<MainMenuHandler>& t) {
    t.op("LoadAdsTestSceneWithLoadingScreen", &MainMenuHandler::LoadAdsTestSceneWithLoadingScreen);
}
HAUL_REGISTER_COMPONENT(MainMenuHandler)

}  // namespace haul
