// PLACEHOLDER until the advertising layer lands (see AdInitializer.h).
#include "ads/AdInitializer.h"

#include "platform/Log.h"

namespace haul {

void AdInitializer::ShowGamePlayStartAdd() { Debug::Log("[ads placeholder] ShowGamePlayStartAdd"); }
void AdInitializer::ShowGamePausedAdd() { Debug::Log("[ads placeholder] ShowGamePausedAdd"); }
void AdInitializer::ShowGameCompleteScreenAdd() { Debug::Log("[ads placeholder] ShowGameCompleteScreenAdd"); }
void AdInitializer::ShowGameFaillScreenAdd() { Debug::Log("[ads placeholder] ShowGameFaillScreenAdd"); }
void AdInitializer::ShowBackToMainMenuScreenAdd() { Debug::Log("[ads placeholder] ShowBackToMainMenuScreenAdd"); }
void AdInitializer::ShowBannerView() { Debug::Log("[ads placeholder] ShowBannerView"); }
void AdInitializer::HideBannerView() { Debug::Log("[ads placeholder] HideBannerView"); }
void AdInitializer::MoreAppsButtonPress() { Debug::Log("[ads placeholder] MoreAppsButtonPress"); }
void AdInitializer::RateUsButtonPress() { Debug::Log("[ads placeholder] RateUsButtonPress"); }
void AdInitializer::FBButtonClick() { Debug::Log("[ads placeholder] FBButtonClick"); }
void AdInitializer::TwitterButtonClick() { Debug::Log("[ads placeholder] TwitterButtonClick"); }
void AdInitializer::GPlusButtonClick() {}
std::string AdInitializer::GetbundleIdentifier() { return "ANDROID_PACKAGE"; }

void AdInitializer::registerType(TypeBuilder<AdInitializer>& t) {
    t.op("ShowGamePlayStartAdd", &AdInitializer::ShowGamePlayStartAdd)
        .op("ShowGamePausedAdd", &AdInitializer::ShowGamePausedAdd)
        .op("ShowGameCompleteScreenAdd", &AdInitializer::ShowGameCompleteScreenAdd)
        .op("ShowGameFaillScreenAdd", &AdInitializer::ShowGameFaillScreenAdd)
        .op("ShowBackToMainMenuScreenAdd", &AdInitializer::ShowBackToMainMenuScreenAdd)
        .op("ShowBannerView", &AdInitializer::ShowBannerView)
        .op("HideBannerView", &AdInitializer::HideBannerView)
        .op("MoreAppsButtonPress", &AdInitializer::MoreAppsButtonPress)
        .op("RateUsButtonPress", &AdInitializer::RateUsButtonPress)
        .op("FBButtonClick", &AdInitializer::FBButtonClick)
        .op("TwitterButtonClick", &AdInitializer::TwitterButtonClick)
        .op("GPlusButtonClick", &AdInitializer::GPlusButtonClick)
        .op("GetbundleIdentifier", &AdInitializer::GetbundleIdentifier);
}
HAUL_REGISTER_COMPONENT(AdInitializer)

}  // namespace haul
