#pragma once
// The ad test screen's buttons: every kind of ad on demand, and the coin total in a label.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

class AdCallingTest : public Component {
public:
    /// Shows the coin total ("TotalEarnedCoins").
    Ref<Text> TotalScore;
    // What ShowAllAds asks for.
    bool TestAdMobInter = true;
    bool TestChartboost = true;
    bool TestVantorAds = true;
    /// The object ShowButton and HideButton switch.
    Ref<GameObject> OBJ;

    /// At start and each frame: the coin total from Prefs into the label.
    void Start() override;
    void Update() override;

    void ShowBackToMainMenuAd();
    void ShowGameCompleteAd();
    void ShowGameFailAd();
    void ShowAdmobIntestetial();
    void ShowVantorAds();
    void ShowChartboost();
    void ShowChartboostRewardedVideo();
    void VantorCoinsRewardedVideo();
    void ShowBanner();
    void HideBanner();
    /// The interstitial, the (empty) third network, then the video-ad SDK, each by its flag.
    void ShowAllAds();
    void ShowButton();
    void HideButton();
    void BackButtonOnClick();
    void PlayButtonOnClick();

    static void registerType(TypeBuilder<AdCallingTest>& t);

private:
    void showScore();
    int Score = 0;
};

}  // namespace haul
