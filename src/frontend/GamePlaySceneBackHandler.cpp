/*
 * Asks for the inherited banner decision as soon as the component starts, with no condition of its
 * own; the registration exposes the inherited members under this class.
 */
#include "frontend/GamePlaySceneBackHandler.h"

#include "platform/Registry.h"

namespace haul {

void GamePlaySceneBackHandler::Start() { askForBannerStatus(); }

void GamePlaySceneBackHandler::registerType(TypeBuilder<GamePlaySceneBackHandler>& t) {
    t.field("BackSceneName", &GamePlaySceneBackHandler::BackSceneName)
        .field("ShowBannerInThisScene", &GamePlaySceneBackHandler::ShowBannerInThisScene)
        .op("ShowingBannerStatus", &GamePlaySceneBackHandler::ShowingBannerStatus);
}
HAUL_REGISTER_COMPONENT(GamePlaySceneBackHandler)

}  // namespace haul
