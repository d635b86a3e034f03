#pragma once
// What a daily claim grants: the claim's RewardToEarn in coins, added to the player's money,
// and a notice that says so. Bound in the scene after the claim button's own claim, so it
// runs only for a claim the button took (a button that is not interactable takes none).
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

class DailyReward;
class Notice;

class DailyRewardPayout : public Component {
public:
    Ref<DailyReward> dailyReward;  ///< whose RewardToEarn is paid
    Ref<Notice> notice;            ///< optional: where the grant is said
    Ref<Text> offerText;           ///< optional: the screen's line that says what a claim pays
    std::string claimedText = "DAILY REWARD CLAIMED: +{} COINS";  ///< {} is the amount
    std::string offerFormat = "{} coins a claim";

    /// Start: writes the offer line from RewardToEarn.
    void Start() override;
    /// Pays RewardToEarn into "totaleEarningsAre" (held to the int range) and says so.
    void pay();

    static void registerType(TypeBuilder<DailyRewardPayout>& t);
};

}  // namespace haul
