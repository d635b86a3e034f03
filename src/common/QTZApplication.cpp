#include "common/QTZApplication.h"

#include "common/PrefsKeys.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

void QTZApplication::LoadLevel(std::string name) {
    // Checked here rather than by the loading scene, which would be left showing a bar that
    // never fills, with no way back.
    if (!SceneManager::IsInBuild(name)) {
        Debug::LogError("QTZApplication.LoadLevel: scene '" + name + "' is not in the build; staying on '" +
                        SceneManager::GetActiveSceneName() + "'");
        return;
    }
    keys::set(keys::QTZSceneToLoadName, name);
    SceneManager::LoadScene("QTZInGameLoading");
}

void QTZApplication::registerType(TypeBuilder<QTZApplication>& t) { t.op("LoadLevel", &QTZApplication::LoadLevel); }
HAUL_REGISTER_STATIC(QTZApplication)

}  // namespace haul
