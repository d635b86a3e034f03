#pragma once
// A coin total kept in the store under "TotalEarnedCoins"; the ad test screen shows it.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class TotalEarnedCoins : public Component {
public:
    /// The stored coin total as read when the component started.
    int Score = 0;

    /// Started: reads the stored total into Score.
    void Start() override;

    /// Each adds Coins to the stored total (held to the int range); they differ only in the
    /// occasion that grants the coins, and none touches Score.
    static void CoinsRewardedAfterAd(int Coins);
    static void CoinsRewardedAfterGameComplete(int Coins);
    static void CoinsRewardedAfterFreePlay(int Coins);

    static void registerType(TypeBuilder<TotalEarnedCoins>& t);

private:
    static void add(int coins);
};

}  // namespace haul
