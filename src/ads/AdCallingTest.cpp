/*
 * Lets each kind of ad be asked for by hand: the button handlers forward to AdInitializer's static
 * requests and keep no ad state here. Apart from that, the screen polls the stored coin total into
 * a label and switches one object on and off. registerType publishes the handlers by name.
 */
#include "ads/AdCallingTest.h"

#include <string>

#include "ads/AdInitializer.h"
#include "common/PrefsKeys.h"
#include "common/QTZApplication.h"
#include "platform/Registry.h"

namespace haul {

void AdCallingTest::Start() { showScore(); }
void AdCallingTest::Update() { showScore(); }

void AdCallingTest::showScore() {
    // Score is only a copy: the next Update overwrites it from Prefs, so a value written to the
    // registered field does not last or reach the stored total.
    Score = keys::get(keys::TotalEarnedCoins);
    TotalScore->text = std::to_string(Score);
}

// Shares its turn counter with the game-start ad, so consecutive presses alternate between
// interstitial and video.
void AdCallingTest::ShowBackToMainMenuAd() { AdInitializer::ShowBackToMainMenuScreenAdd(); }
void AdCallingTest::ShowGameCompleteAd() { AdInitializer::ShowGameCompleteScreenAdd(); }
void AdCallingTest::ShowGameFailAd() { AdInitializer::ShowGameFaillScreenAdd(); }
void AdCallingTest::ShowAdmobIntestetial() { AdInitializer::ShowAdmobIntestetial(); }
void AdCallingTest::ShowVantorAds() { AdInitializer::ShowVantorAds(); }
void AdCallingTest::ShowChartboost() { AdInitializer::ShowChartboost(); }
void AdCallingTest::ShowChartboostRewardedVideo() { AdInitializer::ShowChartboostRewardedVideo(); }
// Uses the overload without a callback, which pays through LevelReward once the video has
// finished.
void AdCallingTest::VantorCoinsRewardedVideo() { AdInitializer::ShowVantorAdIncentivized(); }
void AdCallingTest::ShowBanner() { AdInitializer::ShowBannerView(); }
void AdCallingTest::HideBanner() { AdInitializer::HideBannerView(); }

void AdCallingTest::ShowAllAds() {
    // The flags are independent, so one press can make several requests. ShowVantorAds itself
    // falls back to the interstitial when no video is ready.
    if (TestAdMobInter) ShowAdmobIntestetial();
    if (TestChartboost) ShowChartboost();
    if (TestVantorAds) ShowVantorAds();
}

void AdCallingTest::ShowButton() { OBJ->SetActive(true); }
void AdCallingTest::HideButton() { OBJ->SetActive(false); }
void AdCallingTest::BackButtonOnClick() { QTZApplication::LoadLevel("MainMenu"); }
void AdCallingTest::PlayButtonOnClick() { QTZApplication::LoadLevel("AdsTestScene"); }

void AdCallingTest::registerType(TypeBuilder<AdCallingTest>& t) {
    // The strings are the registered names; a new handler needs its own op line to be reachable by
    // name.
    t.field("TotalScore", &AdCallingTest::TotalScore)
        .field("TestAdMobInter", &AdCallingTest::TestAdMobInter)
        .field("TestChartboost", &AdCallingTest::TestChartboost)
        .field("TestVantorAds", &AdCallingTest::TestVantorAds)
        .field("OBJ", &AdCallingTest::OBJ)
        .field("Score", &AdCallingTest::Score)
        .op("ShowBackToMainMenuAd", &AdCallingTest::ShowBackToMainMenuAd)
        .op("ShowGameCompleteAd", &AdCallingTest::ShowGameCompleteAd)
        .op("ShowGameFailAd", &AdCallingTest::ShowGameFailAd)
        .op("ShowAdmobIntestetial", &AdCallingTest::ShowAdmobIntestetial)
        .op("ShowVantorAds", &AdCallingTest::ShowVantorAds)
        .op("ShowChartboost", &AdCallingTest::ShowChartboost)
        .op("ShowChartboostRewardedVideo", &AdCallingTest::ShowChartboostRewardedVideo)
        .op("VantorCoinsRewardedVideo", &AdCallingTest::VantorCoinsRewardedVideo)
        .op("ShowBanner", &AdCallingTest::ShowBanner)
        .op("HideBanner", &AdCallingTest::HideBanner)
        .op("ShowAllAds", &AdCallingTest::ShowAllAds)
        .op("ShowButton", &AdCallingTest::ShowButton)
        .op("HideButton", &AdCallingTest::HideButton)
        .op("BackButtonOnClick", &AdCallingTest::BackButtonOnClick)
        .op("PlayButtonOnClick", &AdCallingTest::PlayButtonOnClick);
}
HAUL_REGISTER_COMPONENT(AdCallingTest)

}  // namespace haul
