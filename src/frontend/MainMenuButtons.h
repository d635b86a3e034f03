#pragma once
// The main menu's single-purpose controls: store and social pages, the banner around the
// settings and exit controls, the daily reward, the ad test screen and the rewarded-video
// dialogue. None plays the click sound.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class MainMenuButtons : public Component {
public:
    Ref<GameObject> RewardedVideoDialogue;  // offers a rewarded video; may be unset

    /// Started: hides the rewarded-video dialogue when there is one.
    void Start() override;

    void MoreAppsButtonClick();
    void RateUsButtonClick();
    void MoreAppsCBButtonClick();
    void FBButtonClick();
    void TwitterButtonClick();
    void GPlusButtonClick();
    void SettingButtonOnClick();
    void ExitButtonOnClick();
    /// Opens the daily reward through the loading scene.
    void PlayButtonOnClick();
    /// Opens the ad test screen through the loading scene.
    void PlayButtonOnClickk();
    void RewardedVideoButtonOnClick();
    void NotWatchingRewardedVideoButtonOnClick();

    static void registerType(TypeBuilder<MainMenuButtons>& t);
};

}  // namespace haul
