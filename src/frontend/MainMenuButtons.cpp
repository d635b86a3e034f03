/*
 * Gives each menu control an operation of its own, most of them a single call passed on to
 * AdInitializer or QTZApplication. The only state is the reference to the rewarded-video dialogue,
 * which Start hides and two of the operations show and hide.
 */
#include "frontend/MainMenuButtons.h"

#include "ads/AdInitializer.h"
#include "common/QTZApplication.h"
#include "platform/Registry.h"

namespace haul {

void MainMenuButtons::Start() {
    // A scene may leave the dialogue out, so it is checked before it is hidden.
    if (auto* dialogue = RewardedVideoDialogue.get()) dialogue->SetActive(false);
}

void MainMenuButtons::MoreAppsButtonClick() { AdInitializer::MoreAppsButtonPress(); }
void MainMenuButtons::RateUsButtonClick() { AdInitializer::RateUsButtonPress(); }
void MainMenuButtons::MoreAppsCBButtonClick() {}
void MainMenuButtons::FBButtonClick() { AdInitializer::FBButtonClick(); }
void MainMenuButtons::TwitterButtonClick() { AdInitializer::TwitterButtonClick(); }
void MainMenuButtons::GPlusButtonClick() { AdInitializer::GPlusButtonClick(); }
// Takes the banner away; among the operations here, only ExitButtonOnClick shows it again.
void MainMenuButtons::SettingButtonOnClick() { AdInitializer::HideBannerView(); }
void MainMenuButtons::ExitButtonOnClick() { AdInitializer::ShowBannerView(); }
void MainMenuButtons::PlayButtonOnClick() { QTZApplication::LoadLevel("TimeManagerDailyReward"); }
// The name differs from the one above only by its last letter, and both are registered: a binding
// that drops the letter opens the daily reward instead.
void MainMenuButtons::PlayButtonOnClickk() { QTZApplication::LoadLevel("AdsTestScene"); }
// Unlike Start, this and the next operation use the dialogue unchecked, so a scene without one
// must not bind them.
void MainMenuButtons::RewardedVideoButtonOnClick() { RewardedVideoDialogue->SetActive(true); }
void MainMenuButtons::NotWatchingRewardedVideoButtonOnClick() { RewardedVideoDialogue->SetActive(false); }

void MainMenuButtons::registerType(TypeBuilder<MainMenuButtons>& t) {
    t.field("RewardedVideoDialogue", &MainMenuButtons::RewardedVideoDialogue)
        .op("MoreAppsButtonClick", &MainMenuButtons::MoreAppsButtonClick)
        .op("RateUsButtonClick", &MainMenuButtons::RateUsButtonClick)
        .op("MoreAppsCBButtonClick", &MainMenuButtons::MoreAppsCBButtonClick)
        .op("FBButtonClick", &MainMenuButtons::FBButtonClick)
        .op("TwitterButtonClick", &MainMenuButtons::TwitterButtonClick)
        .op("GPlusButtonClick", &MainMenuButtons::GPlusButtonClick)
        .op("SettingButtonOnClick", &MainMenuButtons::SettingButtonOnClick)
        .op("ExitButtonOnClick", &MainMenuButtons::ExitButtonOnClick)
        .op("PlayButtonOnClick", &MainMenuButtons::PlayButtonOnClick)
        .op("PlayButtonOnClickk", &MainMenuButtons::PlayButtonOnClickk)
        .op("RewardedVideoButtonOnClick", &MainMenuButtons::RewardedVideoButtonOnClick)
        .op("NotWatchingRewardedVideoButtonOnClick", &MainMenuButtons::NotWatchingRewardedVideoButtonOnClick);
}
HAUL_REGISTER_COMPONENT(MainMenuButtons)

}  // namespace haul
