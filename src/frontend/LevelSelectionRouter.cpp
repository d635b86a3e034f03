/*
 * Forwards to another scene as soon as it starts, choosing by two stored mode flags; easy mode is
 * tested first, so it wins if both are 1.
 */
#include "frontend/LevelSelectionRouter.h"

#include "common/PrefsKeys.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

void LevelSelectionRouter::Start() {
    if (keys::get(keys::EasyMode) == 1) SceneManager::LoadScene("EasyLevelSelection");
    else if (keys::get(keys::ChallangeMode) == 1) SceneManager::LoadScene("ChallangeLevelSelection");
    else SceneManager::LoadScene("ModeSelection");
}

void LevelSelectionRouter::registerType(TypeBuilder<LevelSelectionRouter>&) {}
HAUL_REGISTER_COMPONENT(LevelSelectionRouter)

}  // namespace haul
