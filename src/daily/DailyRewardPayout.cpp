/*
 * Turns a claim into coins and words: Start fills in the offer line, and pay adds the reward to
 * the stored earnings and shows a notice. Both read the amount from the linked DailyReward, so the
 * offer and the payment come from one value.
 */
#include "daily/DailyRewardPayout.h"

#include "daily/DailyReward.h"
#include "common/Money.h"
#include "frontend/Notice.h"
#include "frontend/NumberFormat.h"
#include "common/PrefsKeys.h"
#include "platform/Registry.h"

namespace haul {

namespace {
std::string withAmount(std::string text, int amount) {
    // Only the first "{}" is replaced, and a text without one is returned unchanged, so a scene
    // may use wording that names no amount.
    if (auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, numfmt::Format0(amount));
    return text;
}
}  // namespace

void DailyRewardPayout::Start() {
    if (auto* t = offerText.get(); t && dailyReward) t->text = withAmount(offerFormat, dailyReward->RewardToEarn);
}

void DailyRewardPayout::pay() {
    const int amount = dailyReward->RewardToEarn;
    // The earnings are stored before the notice is looked up, so the payment does not depend on a
    // notice being set. The saturating sum stops at the int limit instead of wrapping to a
    // negative balance.
    keys::set(keys::totaleEarningsAre, money::SaturatingAdd(keys::get(keys::totaleEarningsAre), amount));
    if (auto* n = notice.get()) n->show(withAmount(claimedText, amount));
}

void DailyRewardPayout::registerType(TypeBuilder<DailyRewardPayout>& t) {
    t.field("dailyReward", &DailyRewardPayout::dailyReward)
        .field("notice", &DailyRewardPayout::notice)
        .field("offerText", &DailyRewardPayout::offerText)
        .field("claimedText", &DailyRewardPayout::claimedText)
        .field("offerFormat", &DailyRewardPayout::offerFormat)
        .op("pay", &DailyRewardPayout::pay);
}
HAUL_REGISTER_COMPONENT(DailyRewardPayout)

}  // namespace haul
