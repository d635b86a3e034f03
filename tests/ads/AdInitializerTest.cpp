// The ad manager's edges that a script cannot reach: missing SDKs, a gone ad manager, an SDK
// that answers twice, the backoff's growth.
#include <gtest/gtest.h>

#include "AdFixture.h"
#include "ads/AdInitializer.h"
#include "ads/GoogleMobileAdsRewardedVideoAd.h"
#include "platform/Scene.h"

using namespace haul;
using haul::testing::AdFixture;

namespace {
class AdInitializerTest : public AdFixture {};

/// A video-ad SDK whose placement is always ready and whose show reports what the test says.
class ScriptedVideo : public ads::VideoAdSdk {
public:
    std::vector<ads::ShowResult> reports;  // reported inside Show, in order
    bool throwOnShow = false;
    void Initialize(const std::string&, bool) override {}
    bool isInitialized() const override { return true; }
    bool IsReady(const std::string&) const override { return true; }
    void Show(const std::string&, ads::ShowOptions o) override {
        if (throwOnShow) throw std::runtime_error("show refused");
        // The result is reported before Show returns, whereas the simulated SDK answers in a later
        // frame.
        for (auto r : reports) o.resultCallback(r);
    }
    void SetBannerPosition(ads::BannerPosition) override {}
    void ShowBanner(const std::string&, ads::BannerOptions) override {}
    void HideBanner(bool) override {}
};
}  // namespace

TEST_F(AdInitializerTest, TheReloadWaitDoublesFromOneSecondToSixty) {
    std::vector<double> waits;
    double w = 0;
    // Each wait is fed back in as the previous one, starting from 0 for no wait yet. After 32 the
    // doubled 64 is cut to 60, and the wait stays there.
    for (int i = 0; i < 9; ++i) waits.push_back(w = AdInitializer::nextReloadWait(w));
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
}

TEST_F(AdInitializerTest, StartUpWithoutSdksLogsTheFailureAndStaysUninitialized) {
    // The SDKs must be gone before the scene loads, because the ad manager looks for them as it
    // starts.
    sdk::uninstall();
    engine_->loadSceneNow("Ads");
    frames(1);
    // The line is a fixed prefix with the exception's message joined on without a space. It lands
    // in the log, and the error list stays empty.
    EXPECT_TRUE(logged("Error Initializing Adsno ad-unit SDK is installed"));
    EXPECT_FALSE(AdInitializer::initialized);
    EXPECT_TRUE(recorded_.errors.empty());
}

TEST_F(AdInitializerTest, AFailureAfterTheAdUnitSdkStartedLeavesItInitialized) {
    // Only the video SDK is taken away, so start-up gets past the ad-unit SDK and fails at the
    // next step. The flag is already set by then, while the analytics line that would follow is
    // not reached.
    ads::setSdks(ads::adUnitSdk(), nullptr);
    engine_->loadSceneNow("Ads");
    frames(1);
    EXPECT_TRUE(logged("Error Initializing Adsno video-ad SDK is installed"));
    EXPECT_TRUE(AdInitializer::initialized);
    EXPECT_FALSE(logged("Registring vantor analytics with VANTOR_PROJECT_ID_ANDROID"));
}

TEST_F(AdInitializerTest, AReloadFailsBeforeAnyStartButNotAfterTheLastStartedHasGone) {
    // No scene has been loaded, so no ad manager has ever started. The prefixes of the two calls
    // differ by one blank, "Error !" here and "Error!" for the banner.
    AdInitializer::ShowAdmobIntestetial();
    EXPECT_TRUE(logged("Error !Object reference not set to an instance of an object"));
    log().clear();
    AdInitializer::ShowBannerView();
    EXPECT_TRUE(logged("Error!Object reference not set to an instance of an object"));
    engine_->loadSceneNow("Ads");
    frames(1);  // started; its interstitial is still loading
    engine_->loadSceneNow("Empty");
    log().clear();
    AdInitializer::ShowAdmobIntestetial();
    // Comparing the whole log shows that the call got as far as asking the interstitial, with no
    // failure line beside it, although the scene that held the ad manager has been replaced.
    EXPECT_EQ(log(), (std::vector<std::string>{"Interstitial is not ready!"}));
    log().clear();
    AdInitializer::ShowBannerView();
    EXPECT_FALSE(logged("Error!Object reference not set to an instance of an object"));
    // A routine needs the ad manager itself: that one still fails into its line.
    log().clear();
    AdInitializer::ShowVantorBannerAd();
    EXPECT_TRUE(logged("Loging FlurryObject reference not set to an instance of an object"));
}

TEST_F(AdInitializerTest, ClosingReloadsForTheAdManagerThatCreatedItEvenWhenItHasGone) {
    engine_->loadSceneNow("Ads");
    // The first frame starts the ad manager, which asks for the load, and the second brings the
    // answer. With one frame the interstitial would not be ready to show.
    frames(2);
    AdInitializer::ShowAdmobIntestetial();
    engine_->loadSceneNow("Empty");
    // Cleared after the show, so that the list below holds only what closing the ad sets off.
    ads().clear();
    ASSERT_TRUE(sdk::playerCloses());
    // The closed event arrives in the frame after the player closes. Its handler destroys the used
    // interstitial, creates a new one and asks for its load.
    frames(1);
    EXPECT_EQ(ads(),
              (std::vector<std::string>{"interstitial.destroy", "interstitial.create AD_UNIT_ID_INTERSTETIAL_ANDROID",
                                        "interstitial.load"}));
    // The reload was asked for during the last frame, so it completes in this one. The next show
    // then goes straight to the SDK and logs nothing.
    frames(1);
    log().clear();
    AdInitializer::ShowAdmobIntestetial();
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(ads().back(), "interstitial.show");
}

TEST_F(AdInitializerTest, TheCallbackFormAnswersExactlyOnceWhateverTheSdkDoes) {
    ScriptedVideo video;
    // The scripted SDK replaces only the video one; the ad-unit SDK stays as installed.
    ads::setSdks(ads::adUnitSdk(), &video);
    struct Case {
        std::vector<ads::ShowResult> reports;
        bool throwOnShow;
        std::vector<bool> expected;
    };
    // The fourth case reports Finished and then Failed, and only the first report may count. The
    // last one throws without reporting, which must still give the caller one false.
    const Case cases[] = {
        {{ads::ShowResult::Finished}, false, {true}},
        {{ads::ShowResult::Skipped}, false, {false}},
        {{ads::ShowResult::Failed}, false, {false}},
        {{ads::ShowResult::Finished, ads::ShowResult::Failed}, false, {true}},
        {{}, true, {false}},
    };
    for (const Case& c : cases) {
        video.reports = c.reports;
        video.throwOnShow = c.throwOnShow;
        std::vector<bool> answers;
        AdInitializer::ShowVantorAdIncentivized([&](bool played) { answers.push_back(played); });
        // No frame runs between the call and this check, so the answer has to come inside the
        // call, even when Show throws.
        EXPECT_EQ(answers, c.expected);
    }
    EXPECT_TRUE(logged("Error !show refused"));
    EXPECT_FALSE(Prefs::HasKey("DamagesIncrease")) << "the callback form grants nothing";
}

TEST_F(AdInitializerTest, TheShowResultOfTheRewardedPlacementGrantsOnlyWhenFinished) {
    AdInitializer::HandleShowResult(ads::ShowResult::Skipped);
    // A failed show is reported as an error and not in the log, which is why the log below holds
    // two lines for three results.
    AdInitializer::HandleShowResult(ads::ShowResult::Failed);
    EXPECT_EQ(Prefs::GetInt("DamagesIncrease"), 0);
    EXPECT_EQ(recorded_.errors, (std::vector<std::string>{"The ad failed to be shown."}));
    AdInitializer::HandleShowResult(ads::ShowResult::Finished);
    EXPECT_EQ(Prefs::GetInt("DamagesIncrease"), 1);
    EXPECT_EQ(log(), (std::vector<std::string>{"The ad was skipped before reaching the end.",
                                               "The ad was successfully shown."}));
}

TEST_F(AdInitializerTest, RewardedVideoCallingBeforeStartUpIsOneLine) {
    scene("Rewarded",
          R"({ "objects": [ { "name": "R", "components": [ { "type": "GoogleMobileAdsRewardedVideoAd" } ] } ] })");
    engine_->loadSceneNow("Rewarded");
    // No frame has run since the scene was loaded, so the component exists but has not started.
    // The call must end in its log line, without an exception and without reaching the SDK.
    FindObjectOfType<GoogleMobileAdsRewardedVideoAd>()->RewardedVideoCalling();
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "Exception Hiding AdmobRewardedVideoObject reference not set to an instance of an object"}));
    EXPECT_TRUE(ads().empty());
}
