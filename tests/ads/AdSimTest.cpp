// The simulated SDKs: answers in a later frame, destroyed ads, outcomes, readiness, results.
#include <gtest/gtest.h>

#include "AdFixture.h"
#include "host/standins/ads/AdUnitSim.h"
#include "host/standins/ads/SimWorld.h"
#include "host/standins/ads/VideoAdSim.h"

using namespace haul;
using haul::testing::AdFixture;

namespace {
// Both accessors look up the installed SDK on each call and dereference it, so they need the
// installation that SetUp makes.
class AdSimTest : public AdFixture {
protected:
    ads::AdUnitSdk& adUnit() { return *ads::adUnitSdk(); }
    ads::VideoAdSdk& video() { return *ads::videoAdSdk(); }
};
}  // namespace

TEST_F(AdSimTest, ALoadAnswersInTheNextFrameNeverInsideTheCall) {
    auto ad = adUnit().CreateInterstitial("unit");
    int loaded = 0;
    ad->OnAdLoaded += [&] { ++loaded; };
    ad->LoadAd({});
    // Both calls are recorded in the ads list, but together they bring a single OnAdLoaded.
    ad->LoadAd({});  // joins the load under way
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(ad->IsLoaded());
    frames(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad->IsLoaded());
    // Further frames would show a second answer if the joined call had queued one of its own.
    frames(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(ads(), (std::vector<std::string>{"interstitial.create unit", "interstitial.load", "interstitial.load"}));
}

TEST_F(AdSimTest, ALoadAskedForDuringAFrameAnswersAtTheEndOfTheNextOne) {
    auto ad = adUnit().CreateInterstitial("unit");
    int loaded = 0;
    ad->OnAdLoaded += [&] { ++loaded; };
    // This puts the call inside the running frame. That frame must not answer it: the count is
    // still 0 after the first frame and 1 after the second, whereas a load asked for between
    // frames is answered by the very next one.
    engine_->postEndOfFrame([&] { ad->LoadAd({}); });
    frames(1);
    EXPECT_EQ(loaded, 0);
    frames(1);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdSimTest, TheOutcomeIsTheOneSetWhenTheLoadWasAskedFor) {
    auto ad = adUnit().CreateBanner("unit", ads::AdSize::Banner(), ads::AdPosition::TopLeft);
    std::string failed;
    ad->OnAdFailedToLoad += [&](const std::string& m) { failed = m; };
    sdk::world()->settings.bannerLoads = false;
    ad->LoadAd({});
    // Turned back on before any frame runs. If the outcome were picked when the answer is
    // delivered, the banner would load; the failure shows that it was fixed at LoadAd.
    sdk::world()->settings.bannerLoads = true;
    frames(1);
    EXPECT_EQ(failed, "No fill");
    EXPECT_TRUE(sdk::adUnit()->bannersOnScreen().empty());
}

TEST_F(AdSimTest, ADestroyedAdAnswersNothingAndRefusesEveryCall) {
    auto ad = adUnit().CreateInterstitial("unit");
    // Watches the ad's lifetime without prolonging it. Once the test drops its own pointer below,
    // an expired handle means that nothing else still holds the ad.
    std::weak_ptr<ads::InterstitialAd> handle = ad;
    int events = 0;
    ad->OnAdLoaded += [&] { ++events; };
    ad->OnAdFailedToLoad += [&](const std::string&) { ++events; };
    ad->LoadAd({});
    // The load is still under way here, and destroying the ad must cancel its answer. Both the
    // loaded and the failed handler count, so neither may fire.
    ad->Destroy();
    frames(2);
    EXPECT_EQ(events, 0);
    EXPECT_THROW(ad->IsLoaded(), std::runtime_error);
    EXPECT_THROW(ad->Show(), std::runtime_error);
    EXPECT_THROW(ad->Destroy(), std::runtime_error);
    ad.reset();
    EXPECT_TRUE(handle.expired()) << "the SDK lets go of a destroyed ad";
}

TEST_F(AdSimTest, AShownInterstitialHoldsTheScreenUntilClosedAndShowsOnce) {
    auto ad = adUnit().CreateInterstitial("unit");
    int opened = 0, closed = 0;
    ad->OnAdOpening += [&] { ++opened; };
    ad->OnAdClosed += [&] { ++closed; };
    ad->LoadAd({});
    frames(1);
    // The ad takes the screen inside the call and is used up at once, so IsLoaded turns false
    // while it is still showing. The opening event follows in a frame.
    ad->Show();
    EXPECT_EQ(sdk::onScreen().fullScreen, "interstitial");
    EXPECT_FALSE(ad->IsLoaded());
    // An interstitial does not close by itself: after five frames it still holds the screen, and
    // it was opened only once.
    frames(5);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(sdk::onScreen().fullScreen, "interstitial");
    // Closing frees the screen immediately, but OnAdClosed waits for the next frame, so the count
    // is still 0 just after it.
    EXPECT_TRUE(sdk::playerCloses());
    EXPECT_EQ(sdk::onScreen().fullScreen, "");
    EXPECT_EQ(closed, 0);
    frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(sdk::playerCloses());
    // The ad was not loaded again after its first show, so this call puts nothing on the screen.
    ad->Show();
    EXPECT_EQ(sdk::onScreen().fullScreen, "") << "shown once";
}

TEST_F(AdSimTest, NoPlacementIsReadyUntilInitializationCompletes) {
    EXPECT_FALSE(video().IsReady());
    // Starts as the opposite of the expected result, so that Failed can only have come from the
    // callback.
    ads::ShowResult result = ads::ShowResult::Finished;
    bool reported = false;
    // A show before initialization is still answered, with Failed and in the next frame, so a
    // caller waiting for its callback is not left hanging.
    video().Show("", {[&](ads::ShowResult r) { result = r, reported = true; }});
    EXPECT_FALSE(reported);
    frames(1);
    EXPECT_TRUE(reported);
    EXPECT_EQ(result, ads::ShowResult::Failed);
    // Initialization completes a frame later as well. From then on known placements are ready, and
    // an unknown name stays unready.
    video().Initialize("1234567", false);
    EXPECT_FALSE(video().isInitialized());
    frames(1);
    EXPECT_TRUE(video().isInitialized());
    EXPECT_TRUE(video().IsReady());
    EXPECT_TRUE(video().IsReady("rewardedVideo"));
    EXPECT_FALSE(video().IsReady("unknown"));
}

TEST_F(AdSimTest, AOneShowResultGoesFirstThenTheSettingsResult) {
    video().Initialize("1234567", false);
    frames(1);
    std::vector<ads::ShowResult> results;
    // This entry is used up by the first show. The second one finds none and takes the result from
    // the settings, which is Finished.
    sdk::world()->nextResult["rewardedVideo"] = ads::ShowResult::Skipped;
    for (int i = 0; i < 2; ++i) {
        video().Show("rewardedVideo", {[&](ads::ShowResult r) { results.push_back(r); }});
        EXPECT_EQ(sdk::onScreen().fullScreen, "video");
        EXPECT_EQ(sdk::onScreen().placement, "rewardedVideo");
        frames(1);
    }
    EXPECT_EQ(results, (std::vector<ads::ShowResult>{ads::ShowResult::Skipped, ads::ShowResult::Finished}));
    EXPECT_EQ(sdk::onScreen().fullScreen, "");
}

TEST_F(AdSimTest, AVideoHoldsTheScreenForItsSeconds) {
    sdk::world()->settings.videoSeconds = 1;
    video().Initialize("1234567", false);
    frames(1);
    bool reported = false;
    video().Show("", {[&](ads::ShowResult) { reported = true; }});
    // 50 frames are about 0.83 s, short of the one second set above. The 15 that follow bring it
    // to 65 frames, about 1.08 s, so the video has ended.
    frames(50);
    EXPECT_FALSE(reported);
    EXPECT_EQ(sdk::onScreen().fullScreen, "video");
    frames(15);
    EXPECT_TRUE(reported);
    EXPECT_EQ(sdk::onScreen().fullScreen, "");
}

TEST_F(AdSimTest, TheVideoBannerCallsTheNotificationsOfTheShowThatPutItUp) {
    video().Initialize("1234567", false);
    frames(1);
    int shown = 0, hidden = 0;
    video().SetBannerPosition(ads::BannerPosition::TopLeft);
    video().ShowBanner("Banner", {[&] { ++shown; }, [&] { ++hidden; }});
    // The banner is on the screen as soon as ShowBanner returns, while its shown notification
    // takes a frame.
    EXPECT_EQ(sdk::onScreen().banners, (std::vector<std::string>{"video top-left"}));
    frames(1);
    EXPECT_EQ(shown, 1);
    video().HideBanner();
    // With no banner left to hide, the second call must not notify again, so the hidden count
    // stays at 1.
    video().HideBanner();
    frames(1);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(sdk::onScreen().banners.empty());
}

TEST_F(AdSimTest, ThePlaySettingsRewardARewardedVideoOnceItHasPlayed) {
    sdk::world()->settings.rewardedReward = ads::Reward{"damage", 1};
    sdk::world()->settings.videoSeconds = 0.5;
    ads::RewardBasedVideoAd& v = adUnit().RewardBasedVideo();
    // Unlike interstitials and banners, which are created for each use, the rewarded video is one
    // object that every call returns.
    EXPECT_EQ(&v, &adUnit().RewardBasedVideo()) << "one shared object";
    std::vector<std::string> events;
    v.OnAdRewarded += [&](const ads::Reward& r) { events.push_back("rewarded " + r.type); };
    v.OnAdClosed += [&] { events.push_back("closed"); };
    v.LoadAd({}, "unit");
    frames(1);
    v.Show();
    EXPECT_EQ(sdk::onScreen().fullScreen, "rewarded");
    // 40 frames are about 0.67 s, more than the half second the video lasts, so the reward is
    // earned before the player closes it. The closed event therefore comes second.
    frames(40);
    EXPECT_TRUE(sdk::playerCloses());
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded damage", "closed"}));
}

TEST_F(AdSimTest, PlayFillsOnlyTheRewardedVideosByDefaultAndTheDemoFillsEverything) {
    // The fixture's own resources folder has no ad_sim.json, so the shipped one is copied in
    // before the play installation.
    std::filesystem::copy_file(std::filesystem::path(HAUL_SOURCE_DIR) / "assets/resources/ad_sim.json",
                               dir_ / "resources/ad_sim.json");
    struct Case {
        bool demo;
        bool interstitial, banner, defaultVideo, bannerVideo;
    };
    for (const Case c : {Case{false, false, false, false, false}, Case{true, true, true, true, true}}) {
        sdk::installForPlay(*engine_, c.demo);
        EXPECT_EQ(sdk::demoFill(), c.demo);
        EXPECT_TRUE(sdk::recordsFill());
        const sdk::SimSettings& s = sdk::world()->settings;
        EXPECT_EQ(s.interstitialLoads, c.interstitial) << c.demo;
        EXPECT_EQ(s.bannerLoads, c.banner) << c.demo;
        EXPECT_EQ(s.videoReady.at(sdk::kDefaultPlacement), c.defaultVideo) << c.demo;
        EXPECT_EQ(s.videoReady.at("Banner"), c.bannerVideo) << c.demo;
        EXPECT_TRUE(s.rewardedLoads) << "a rewarded video the player asks for still loads";
        EXPECT_TRUE(s.videoReady.at("rewardedVideo"));
        EXPECT_TRUE(s.rewardedReward.has_value()) << "and grants its reward";
        // The Options switch changes the fill in place.
        sdk::setDemoFill(!c.demo);
        // No new installation is made here, so the settings of the world in use must have changed
        // themselves.
        EXPECT_EQ(sdk::world()->settings.interstitialLoads, !c.demo);
    }
    // An interstitial without fill fails to load, as a real network's would.
    sdk::installForPlay(*engine_, false);
    auto ad = adUnit().CreateInterstitial("unit");
    std::string failed;
    ad->OnAdFailedToLoad += [&](const std::string& why) { failed = why; };
    ad->LoadAd({});
    frames(2);
    EXPECT_EQ(failed, "No fill");
    EXPECT_FALSE(ad->IsLoaded());
    // Installing again replaces the play simulation, and with it the recording of the fill.
    sdk::install();
    EXPECT_FALSE(sdk::recordsFill()) << "the runner's own simulation keeps its scripted answers";
}

// Reads files directly, so it needs neither the fixture's engine nor an installed SDK.
TEST(SimSettings, ReadsThePlayFileAndNamesTheFault) {
    auto s = sdk::SimSettings::read(std::filesystem::path(HAUL_SOURCE_DIR) / "assets/resources/ad_sim.json");
    EXPECT_TRUE(s.interstitialLoads);
    EXPECT_TRUE(s.rewardedReward.has_value());
    auto file = std::filesystem::temp_directory_path() / ("haul-adsim-" + std::to_string(::getpid()) + ".json");
    // Each text holds one fault, paired with a fragment that the message must contain. A fault
    // inside a nested object is named by its path, as in 'videoReady.Banner'.
    const std::pair<const char*, const char*> bad[] = {
        {R"({ "interstitialLoad": "maybe" })", "'interstitialLoad' must be"},
        {R"({ "videoReady": { "Banner": 1 } })", "'videoReady.Banner'"},
        {R"({ "videoResult": { "default": "won" } })", "'videoResult.default'"},
        {R"({ "videoSeconds": -1 })", "'videoSeconds'"},
        {R"({ "rewardedReward": { "amount": "x" } })", "'rewardedReward'"},
        {R"({ "loads": "ok" })", "unknown setting 'loads'"},
    };
    for (auto& [text, fault] : bad) {
        std::ofstream(file) << text;
        try {
            sdk::SimSettings::read(file);
            // Reached only when read accepts the bad text. It records a failure without throwing,
            // so the catch below cannot hide it.
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(file);
}
