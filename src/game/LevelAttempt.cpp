#include "game/LevelAttempt.h"

#include <string>

#include "game/CarCollisionDetection.h"
#include "game/GamePlayController.h"
#include "platform/Attempt.h"

namespace haul {

void LevelAttempt::begin(GamePlayController& controller) {
    const bool easy = controller.easyMode == 1;
    const int level = easy ? controller.easyModeSelectedLevel : controller.selectedLevel;
    std::string label = std::string(easy ? "easy" : controller.challangeMode == 1 ? "challenge" : "no-mode") +
                        " level " + std::to_string(level);
    Ref<GamePlayController> self(&controller);
    Attempt::begin(std::move(label), [self]() {
        Attempt::Outcome out;
        GamePlayController* c = self.get();
        if (!c) return out;
        GameObject* failed = c->levelFailedPanel.get();
        out.result = c->levelComplete ? "complete" : failed && failed->activeSelf() ? "failed" : "abandoned";
        out.values.emplace_back("time", double(c->timerVar));
        if (auto* car = c->FindObjectOfType<CarCollisionDetection>()) {
            out.values.emplace_back("coins", double(car->coinsScore));
            out.values.emplace_back("damages", double(car->damageCount));
            out.subject = &car->gameObject();
        }
        return out;
    });
}

}  // namespace haul
