/*
 * Passes a scene name through the preference store, so the key has to be written before the
 * loading scene opens and reads it.
 */
#include "frontend/QTZApplication.h"

#include "frontend/PrefsKeys.h"
#include "platform/Scene.h"

namespace haul {

void QTZApplication::LoadLevel(std::string name) {
    keys::set(keys::QTZSceneToLoadName, name);
    SceneManager::LoadScene("QTZInGameLoading");
}

void QTZApplication::registerType(TypeBuilder<QTZApplication>& t) { t.op("LoadLevel", &QTZApplication::LoadLevel); }
HAUL_REGISTER_STATIC(QTZApplication)

}  // namespace haul
