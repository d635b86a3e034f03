#include "frontend/MainMenuBackHandler.h"

#include "ads/AdInitializer.h"
#include "platform/Log.h"
#include "platform/Net.h"
#include "platform/Registry.h"

namespace haul {

void MainMenuBackHandler::Start() {
    if (Network::internetReachability() != NetworkReachability::NotReachable)
        Invoke("ShowingBannerStatus", 0.1f);
    else
        Debug::Log("Please Check Your Internet Connection !");
}

void MainMenuBackHandler::ShowingBannerStatus() {
    if (ShowBannerInThisScene)
        AdInitializer::ShowBannerView();
    else
        AdInitializer::HideBannerView();
}

void MainMenuBackHandler::registerType(TypeBuilder<MainMenuBackHandler>& t) {
    t.field("ShowBannerInThisScene", &MainMenuBackHandler::ShowBannerInThisScene)
        .op("ShowingBannerStatus", &MainMenuBackHandler::ShowingBannerStatus);
}
HAUL_REGISTER_COMPONENT(MainMenuBackHandler)

}  // namespace haul
