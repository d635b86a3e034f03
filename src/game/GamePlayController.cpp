// PLACEHOLDER until the gameplay work lands (see GamePlayController.h).
#include "game/GamePlayController.h"

#include "frontend/PrefsKeys.h"

namespace haul {

void GamePlayController::RewardedCash() { keys::set(keys::DamagesIncrease, 1); }

void GamePlayController::registerType(TypeBuilder<GamePlayController>& t) {
    t.op("RewardedCash", &GamePlayController::RewardedCash);
}
HAUL_REGISTER_COMPONENT(GamePlayController)

}  // namespace haul
