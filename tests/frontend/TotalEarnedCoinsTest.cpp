// TotalEarnedCoins reads its Score when it starts (no shipped screen carries one yet).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/PrefsKeys.h"
#include "frontend/TotalEarnedCoins.h"
#include "runtime/core/Engine.h"

using namespace haul;

// Runs a scene holding one TotalEarnedCoins in an engine over a temporary folder and follows its
// Score: 0 after the load, then the stored 70 once a frame has run. An award of 30 then raises the
// stored total to 100, while Score keeps the 70 it has read.
TEST(TotalEarnedCoins, ScoreIsTheStoredTotalAtStartAndTheAddsLeaveIt) {
    auto dir = std::filesystem::temp_directory_path() / ("haul-coins-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Coins.json")
        << R"({ "objects": [ { "name": "C", "components": [ { "type": "TotalEarnedCoins" } ] } ] })";
    {
        Engine engine({dir, dir, {}});
        keys::set(keys::TotalEarnedCoins, 70);
        engine.loadSceneNow("Coins");
        auto* coins = FindObjectOfType<TotalEarnedCoins>();
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(coins->Score, 0) << "read at start, not at creation";
        engine.runFrame(1.0 / 60);
        EXPECT_EQ(coins->Score, 70);
        TotalEarnedCoins::CoinsRewardedAfterAd(30);
        EXPECT_EQ(keys::get(keys::TotalEarnedCoins), 100);
        EXPECT_EQ(coins->Score, 70);
    }
    // The block above has closed by now, so the engine is destroyed before its folder goes.
    std::filesystem::remove_all(dir);
}
