#include "frontend/GamePlaySceneBackHandler.h"

#include "ads/AdInitializer.h"
#include "platform/Registry.h"

namespace haul {

void GamePlaySceneBackHandler::Start() { Invoke("ShowingBannerStatus", 0.1f); }

void GamePlaySceneBackHandler::ShowingBannerStatus() {
    if (ShowBannerInThisScene)
        AdInitializer::ShowBannerView();
    else
        AdInitializer::HideBannerView();
}

void GamePlaySceneBackHandler::registerType(TypeBuilder<GamePlaySceneBackHandler>& t) {
    t.field("BackSceneName", &GamePlaySceneBackHandler::BackSceneName)
        .field("ShowBannerInThisScene", &GamePlaySceneBackHandler::ShowBannerInThisScene)
        .op("ShowingBannerStatus", &GamePlaySceneBackHandler::ShowingBannerStatus);
}
HAUL_REGISTER_COMPONENT(GamePlaySceneBackHandler)

}  // namespace haul
