#include "game/LevelResultsPanel.h"

#include <cmath>

#include "frontend/NumberFormat.h"
#include "common/PrefsKeys.h"
#include "game/CarCollisionDetection.h"
#include "game/GamePlayController.h"
#include "game/LevelInfo.h"
#include "platform/Registry.h"

namespace haul {

namespace {
/// The best-time key number (1 to 16) of an easy-mode level index, or 0 where there is none.
int bestTimeNumber(const GamePlayController::Outcome& o) {
    // Index 0 gives key 1 and index 15 gives key 16, which leaves 0 free to mean no key.
    if (!o.easyMode || o.easyModeLevel < 0 || o.easyModeLevel >= keys::CompTimeCount) return 0;
    return o.easyModeLevel + 1;
}
}  // namespace

std::string LevelResultsPanel::clockText(float seconds) {
    // 125 seconds splits into 2 minutes and 5 seconds. Minutes are not carried into hours: 3725
    // seconds gives 62 and 5.
    return numfmt::Format00(std::floor(seconds / 60)) + ":" + numfmt::Format00(std::fmod(seconds, 60.0f));
}

void LevelResultsPanel::Start() {
    controller_ = FindObjectOfType<GamePlayController>();
    vehicle_ = FindObjectOfType<CarCollisionDetection>();
}

void LevelResultsPanel::OnEnable() { filled_ = false; }

void LevelResultsPanel::Update() {
    if (filled_) return;
    // Repeats the lookup on each frame until a controller is found, and refreshes the vehicle with
    // it.
    if (!controller_) Start();
    if (auto* c = controller_.get(); c && c->outcome().complete) fill();
}

void LevelResultsPanel::fill() {
    filled_ = true;
    const GamePlayController::Outcome o = controller_->outcome();
    if (auto* t = timeText.get()) t->text = clockText(o.seconds);
    // The level played is the one level object built and active, and its root holds the par.
    const auto* info = FindObjectOfType<LevelInfo>();
    const float parSeconds = info ? info->par : 0;
    if (auto* p = par.get()) p->SetActive(parSeconds > 0);
    if (auto* t = parText.get(); t && parSeconds > 0) t->text = "PAR " + clockText(parSeconds);
    if (auto* t = coinsText.get()) t->text = numfmt::Format0(vehicle_ ? vehicle_->coins() : 0);
    if (auto* t = rewardText.get()) t->text = "+" + numfmt::Format0(o.reward);
    if (auto* t = moneyText.get()) t->text = numfmt::Format0(o.money);
    const int n = bestTimeNumber(o);
    if (auto* b = bestTime.get()) b->SetActive(n != 0);
    if (auto* m = money.get()) m->SetActive(n == 0);
    if (n == 0) {
        if (auto* m = newBest.get()) m->SetActive(false);
        return;
    }
    const float best = keys::getCompTime(n);
    if (auto* t = bestTimeText.get()) t->text = clockText(best);
    // The booking keeps the smaller time, so the stored one is this run's exactly when this
    // run set it (the first time, or one that beat the time before).
    if (auto* m = newBest.get()) m->SetActive(best == o.seconds);
}

void LevelResultsPanel::registerType(TypeBuilder<LevelResultsPanel>& t) {
    t.field("timeText", &LevelResultsPanel::timeText)
        .field("par", &LevelResultsPanel::par)
        .field("parText", &LevelResultsPanel::parText)
        .field("coinsText", &LevelResultsPanel::coinsText)
        .field("rewardText", &LevelResultsPanel::rewardText)
        .field("money", &LevelResultsPanel::money)
        .field("moneyText", &LevelResultsPanel::moneyText)
        .field("bestTime", &LevelResultsPanel::bestTime)
        .field("bestTimeText", &LevelResultsPanel::bestTimeText)
        .field("newBest", &LevelResultsPanel::newBest)
        .field("controller_", &LevelResultsPanel::controller_)
        .field("vehicle_", &LevelResultsPanel::vehicle_)
        .field("filled_", &LevelResultsPanel::filled_);
}
HAUL_REGISTER_COMPONENT(LevelResultsPanel)

}  // namespace haul
