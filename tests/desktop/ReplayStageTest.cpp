// A replay watched in the game's window starts a session of its own beside the game's
// (ReplayStage): what the game's ad layer had under way is the game's again when the replay
// closes, however the replay's own session went; the backoff between failed interstitial
// loads among it, which is registered like the other statics.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/AdFixture.h"
#include "ads/AdInitializer.h"
#include "ads/InterstitialBackoff.h"
#include "host/desktop/ReplayStage.h"
#include "host/standins/ads/SimWorld.h"
#include "platform/Registry.h"

using namespace haul;

namespace {

class ReplayStageAds : public haul::testing::AdFixture {
protected:
    /// Interstitials that never load and no video to fall back on: the ad manager's first
    /// load fails, and the reload waits a second.
    void failingLoads() {
        sdk::world()->settings.interstitialLoads = false;
        sdk::world()->settings.videoReady[sdk::kDefaultPlacement] = false;
        engine_->loadSceneNow("Ads");
        frames(3);
    }
    /// The interstitial loads in that many frames.
    long loadsIn(int inFrames) {
        ads().clear();
        frames(inFrames);
        return std::count(ads().begin(), ads().end(), "interstitial.load");
    }
};

TEST_F(ReplayStageAds, TheBackoffIsRegisteredAndStartsAfreshWithEverySession) {
    const TypeInfo* type = Registry::instance().find("InterstitialBackoff");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"wait", "pending", "waitingUnit"}) EXPECT_NE(type->staticField(field), nullptr) << field;
    failingLoads();
    ASSERT_EQ(AdInitializer::interstitialReloadWait(), 1);
    EXPECT_EQ(type->staticField("pending")->get(), "waiting");
    Session::start({dir_});
    EXPECT_EQ(AdInitializer::interstitialReloadWait(), 0);
    EXPECT_EQ(type->staticField("pending")->get(), nullptr);
    EXPECT_EQ(type->staticField("waitingUnit")->get(), "");
}

TEST_F(ReplayStageAds, TheGamesWaitingReloadIsTheGamesAgainAfterAReplay) {
    failingLoads();
    ASSERT_EQ(AdInitializer::interstitialReloadWait(), 1);
    ASSERT_FALSE(InterstitialBackoff::pending.done());
    const std::string unit = InterstitialBackoff::waitingUnit;
    ASSERT_FALSE(unit.empty());
    {
        ReplayStage stage(dir_, dir_, nullptr, HostServices{}, "sim");
        // The replay's session starts with none of the game's backoff, and makes its own.
        EXPECT_EQ(AdInitializer::interstitialReloadWait(), 0);
        EXPECT_TRUE(InterstitialBackoff::pending.done());
        sdk::world()->settings.interstitialLoads = false;
        sdk::world()->settings.videoReady[sdk::kDefaultPlacement] = false;
        stage.engine().loadSceneNow("Ads");
        for (int i = 0; i < 3; ++i) stage.engine().runFrame(1.0 / 60);
        EXPECT_EQ(AdInitializer::interstitialReloadWait(), 1);
        EXPECT_FALSE(InterstitialBackoff::pending.done());
    }
    EXPECT_EQ(AdInitializer::interstitialReloadWait(), 1);
    EXPECT_FALSE(InterstitialBackoff::pending.done());
    EXPECT_EQ(InterstitialBackoff::waitingUnit, unit);
    // The game's reload still comes after its second, and a second one is not started beside it.
    AdInitializer::ShowAdmobIntestetial();
    EXPECT_EQ(loadsIn(70), 1);
    EXPECT_EQ(AdInitializer::interstitialReloadWait(), 2) << "that load failed too: the wait doubles";
}

}  // namespace
