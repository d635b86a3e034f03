/*
 * Leaves a selection screen when the back key goes down and has the base class ask for the banner
 * decision at start. Update polls the key each frame and does nothing else.
 */
#include "frontend/SelectionScreenBackHandler.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

void SelectionScreenBackHandler::Start() { askForBannerStatus(); }

void SelectionScreenBackHandler::Update() {
    if (!Input::backKeyDown()) return;
    Debug::Log("selectionscene Back1 ");
    SceneManager::LoadScene(BackSceneName);
    Debug::Log("selectionscene Back 2");
}

// ShowBannerInThisScene and ShowingBannerStatus are inherited from BannerDecision and have to be
// registered with this type as well.
void SelectionScreenBackHandler::registerType(TypeBuilder<SelectionScreenBackHandler>& t) {
    t.field("BackSceneName", &SelectionScreenBackHandler::BackSceneName)
        .field("ShowBannerInThisScene", &SelectionScreenBackHandler::ShowBannerInThisScene)
        .op("ShowingBannerStatus", &SelectionScreenBackHandler::ShowingBannerStatus);
}
HAUL_REGISTER_COMPONENT(SelectionScreenBackHandler)

}  // namespace haul
