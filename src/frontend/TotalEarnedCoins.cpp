/*
 * Adds coin grants to a total that lives in the preference store. The three grant calls all go
 * through add, which is static and so needs no component in the scene. Score is only a snapshot
 * taken at Start.
 */
#include "frontend/TotalEarnedCoins.h"

#include "common/Money.h"
#include "common/PrefsKeys.h"
#include "platform/Registry.h"

namespace haul {

void TotalEarnedCoins::Start() { Score = keys::get(keys::TotalEarnedCoins); }

void TotalEarnedCoins::add(int coins) {
    // Reads the store afresh instead of using Score, so grants add up: 100 stored and two grants
    // of 50 make 200, while Score still says 100.
    keys::set(keys::TotalEarnedCoins, money::SaturatingAdd(keys::get(keys::TotalEarnedCoins), coins));
}

void TotalEarnedCoins::CoinsRewardedAfterAd(int Coins) { add(Coins); }
void TotalEarnedCoins::CoinsRewardedAfterGameComplete(int Coins) { add(Coins); }
void TotalEarnedCoins::CoinsRewardedAfterFreePlay(int Coins) { add(Coins); }

void TotalEarnedCoins::registerType(TypeBuilder<TotalEarnedCoins>& t) {
    t.field("Score", &TotalEarnedCoins::Score)
        .op("CoinsRewardedAfterAd", &TotalEarnedCoins::CoinsRewardedAfterAd)
        .op("CoinsRewardedAfterGameComplete", &TotalEarnedCoins::CoinsRewardedAfterGameComplete)
        .op("CoinsRewardedAfterFreePlay", &TotalEarnedCoins::CoinsRewardedAfterFreePlay);
}
HAUL_REGISTER_COMPONENT(TotalEarnedCoins)

}  // namespace haul
