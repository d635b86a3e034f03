// The ads on screen, drawn over the game from the simulated SDKs: the interstitial's close
// control after its wait, the rewarded video's skip and close controls, the banner's corner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "runtime/core/Engine.h"
#include "host/standins/ads/AdOverlay.h"
#include "runtime/render/SceneRenderer.h"
#include "host/standins/ads/AdSims.h"
#include "host/standins/ads/AdUnitSim.h"

using namespace haul;

namespace {

// Plays simulated ads over an engine that has loaded no scene, so what the renderer lists comes
// from the ad overlay. A test loads an ad, lets play() run and draw frames, shows it, and looks
// for its controls among the items drawn last. AdOverlay::press() works a control by its action
// name, and the effect is checked after further frames.
class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("haul-adoverlay-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
        renderer_ = std::make_unique<SceneRenderer>(dir_);
        sdk::SimSettings settings;
        // Three seconds, so that play(1) ends in mid-video and a further play(2.5) is past its
        // end.
        settings.videoSeconds = 3;
        settings.rewardedReward = ads::Reward{"coins", 1};
        sdk::install(settings);
        sdk::adUnit()->Initialize("app");
    }
    void TearDown() override {
        // The reverse order of SetUp: the simulated SDKs go while the engine still exists, and the
        // folder goes last.
        sdk::uninstall();
        renderer_.reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    /// Runs frames for the seconds, drawing each one as the window does.
    void play(double seconds) {
        // Rounding can add a frame: ten sums of 0.1 stay just under 1, so play(1) runs 11 frames
        // and not 10.
        for (double t = 0; t < seconds; t += 0.1) {
            engine_->runFrame(0.1);
            renderer_->render(*engine_, 1);
        }
    }
    const DrawItem* control(const std::string& action) {
        // The result points into the list of the last render, so it is looked up anew after each
        // play().
        for (const DrawItem& i : renderer_->items())
            if (i.kind == DrawItem::Kind::Overlay && i.action == action) return &i;
        return nullptr;
    }

    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace

TEST_F(Ads, AnInterstitialCoversTheScreenAndCanBeClosedAfterItsWait) {
    auto ad = sdk::adUnit()->CreateInterstitial("unit");
    ad->LoadAd({});
    play(0.3);
    ad->Show();
    play(0.5);
    ASSERT_TRUE(AdOverlay::holdsScreen());
    const DrawItem* top = renderer_->hit(640, 360);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->kind, DrawItem::Kind::Overlay) << "the game beneath takes no press";
    EXPECT_EQ(control(AdOverlay::kClose), nullptr) << "no close control before the wait";
    // This comes on top of the half second already shown, so the wait is certainly over.
    play(AdOverlay::kCloseDelay);
    ASSERT_NE(control(AdOverlay::kClose), nullptr);
    EXPECT_TRUE(AdOverlay::press(AdOverlay::kClose));
    play(0.3);
    EXPECT_FALSE(AdOverlay::holdsScreen());
    EXPECT_EQ(renderer_->hit(640, 360), nullptr);
}

TEST_F(Ads, ARewardedVideoCanBeSkippedWhileItPlaysAndClosedOnceItHas) {
    auto& video = sdk::adUnit()->RewardBasedVideo();
    int rewards = 0;
    video.OnAdRewarded += [&](const ads::Reward&) { ++rewards; };
    video.LoadAd({}, "unit");
    play(0.3);
    video.Show();
    play(1);
    EXPECT_NE(control(AdOverlay::kSkip), nullptr);
    EXPECT_EQ(control(AdOverlay::kClose), nullptr);
    play(2.5);
    EXPECT_EQ(control(AdOverlay::kSkip), nullptr);
    EXPECT_NE(control(AdOverlay::kClose), nullptr);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(AdOverlay::press(AdOverlay::kClose));
    play(0.3);
    EXPECT_FALSE(AdOverlay::holdsScreen());

    // The same video and handler serve again, so a reward for the skipped showing would raise the
    // count to 2.
    video.LoadAd({}, "unit");
    play(0.3);
    video.Show();
    play(1);
    EXPECT_TRUE(AdOverlay::press(AdOverlay::kSkip));
    play(3);
    EXPECT_EQ(rewards, 1) << "a skipped video grants nothing";
    EXPECT_FALSE(AdOverlay::holdsScreen());
}

TEST_F(Ads, TheBannerSitsInItsCorner) {
    auto banner = sdk::adUnit()->CreateBanner("unit", ads::AdSize::Banner(), ads::AdPosition::TopLeft);
    // Set before LoadAd(), so that the loaded event cannot come ahead of its handler.
    banner->OnAdLoaded += [&] { banner->Show(); };
    banner->LoadAd({});
    play(0.3);
    const DrawItem* drawn = nullptr;
    for (const DrawItem& i : renderer_->items())
        if (i.kind == DrawItem::Kind::Overlay) drawn = &i;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->rect, (Rect{0, 0, 320, 50}));
    EXPECT_FALSE(AdOverlay::holdsScreen()) << "a banner leaves the game playable";
    banner->Destroy();
    play(0.2);
    EXPECT_TRUE(renderer_->items().empty());
}
