#include "frontend/MainMenuHandler.h"

#include "frontend/QTZApplication.h"

namespace haul {

void MainMenuHandler::LoadAdsTestSceneWithLoadingScreen() { QTZApplication::LoadLevel("AdsTestScene"); }

void MainMenuHandler::registerType(TypeBuilder<MainMenuHandler>& t) {
    t.op("LoadAdsTestSceneWithLoadingScreen", &MainMenuHandler::LoadAdsTestSceneWithLoadingScreen);
}
HAUL_REGISTER_COMPONENT(MainMenuHandler)

}  // namespace haul
