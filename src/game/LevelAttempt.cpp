#include "game/LevelAttempt.h"

#include <cstdio>
#include <string>

#include "common/LevelCatalog.h"
#include "vehicle/PhysicsVersion.h"

#include "game/CarCollisionDetection.h"
#include "game/GamePlayController.h"
#include "common/PrefsKeys.h"
#include "platform/Attempt.h"

namespace haul {

void LevelAttempt::begin(GamePlayController& controller) {
    const bool easy = controller.easyMode == 1;
    const int level = easy ? controller.easyModeSelectedLevel : controller.selectedLevel;
    std::string label = std::string(easy                            ? "easy"
                                    : controller.challangeMode == 1 ? "challenge"
                                                                    : "no-mode") +
                        " level " + std::to_string(level);
    // In the easy mode, the run that holds a level's best time is kept as its ghost.
    const bool timed = easy && level >= 0 && level < keys::CompTimeCount;
    std::string ghost = timed ? "easy-level-" + std::to_string(level) : std::string();
    // The level is named by its file's data and the vehicles' physics: a recording of it
    // stops replaying when either changes, and no change of another level touches it.
    std::string played;
    if (const levels::LevelEntry* entry = levels::LevelCatalog::at(level)) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(entry->dataHash));
        played = entry->includeName() + " " + hash + ", vehicle physics " + std::to_string(vehicle::kPhysicsVersion);
    }
    Ref<GamePlayController> self(&controller);
    Attempt::begin(
        std::move(label),
        [self, timed]() {
            Attempt::Outcome out;
            GamePlayController* c = self.get();
            if (!c) return out;
            GameObject* failed = c->levelFailedPanel.get();
            out.result = c->levelComplete ? "complete" : failed && failed->activeSelf() ? "failed" : "abandoned";
            out.values.emplace_back("time", double(c->timerVar));
            out.best = timed && c->levelComplete && keys::getCompTime(c->easyModeSelectedLevel + 1) == c->timerVar;
            if (auto* car = c->FindObjectOfType<CarCollisionDetection>()) {
                out.values.emplace_back("coins", double(car->coinsScore));
                out.values.emplace_back("damages", double(car->damageCount));
                out.subject = &car->gameObject();
            }
            return out;
        },
        std::move(ghost), std::move(played));
}

}  // namespace haul
