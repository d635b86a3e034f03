/*
 * Asks for the inherited banner decision only when a network is reachable. Reachability is tested
 * once, at start, so a connection gained later brings no decision from here.
 */
#include "frontend/MainMenuBackHandler.h"

#include "platform/Log.h"
#include "platform/Net.h"
#include "platform/Registry.h"

namespace haul {

void MainMenuBackHandler::Start() {
    if (Network::internetReachability() != NetworkReachability::NotReachable) askForBannerStatus();
    else Debug::Log("Please Check Your Internet Connection !");
}

void MainMenuBackHandler::registerType(TypeBuilder<MainMenuBackHandler>& t) {
    t.field("ShowBannerInThisScene", &MainMenuBackHandler::ShowBannerInThisScene)
        .op("ShowingBannerStatus", &MainMenuBackHandler::ShowingBannerStatus);
}
HAUL_REGISTER_COMPONENT(MainMenuBackHandler)

}  // namespace haul
