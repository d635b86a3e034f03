/*
 * Starts a coroutine with the component that waits out the splash time and then switches to the
 * menu scene.
 */
#include "frontend/Splash.h"

#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

void Splash::Start() { StartCoroutine(loadMainMenu()); }

Routine Splash::loadMainMenu() {
    co_await WaitForSeconds{3};
    SceneManager::LoadScene("MainMenu");
}

void Splash::registerType(TypeBuilder<Splash>& t) { t.op("loadMainMenu", &Splash::loadMainMenu); }
HAUL_REGISTER_COMPONENT(Splash)

}  // namespace haul
