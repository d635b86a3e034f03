/*
 * Runs the in-game loading screen by handing the stored scene name and a log formatter to the base
 * class's loadBehind. Start and StartLoading both begin that same routine. The base class moves
 * the bar, the percentage and the spinner.
 */
#include "frontend/QTZInGameLoading.h"

#include "frontend/NumberFormat.h"
#include "common/PrefsKeys.h"
#include "platform/Registry.h"

namespace haul {

void QTZInGameLoading::Start() { StartCoroutine(LoadYourAsyncScene()); }

void QTZInGameLoading::StartLoading() { StartCoroutine(LoadYourAsyncScene()); }

Routine QTZInGameLoading::LoadYourAsyncScene() {
    return loadBehind(keys::get(keys::QTZSceneToLoadName),
                      [](float p) { return std::to_string(numfmt::RoundHalfEven(p)); });
}

void QTZInGameLoading::registerType(TypeBuilder<QTZInGameLoading>& t) {
    t.field("LoadingIndicator", &QTZInGameLoading::LoadingIndicator)
        .field("LoadingScreen", &QTZInGameLoading::LoadingScreen)
        .field("slider", &QTZInGameLoading::slider)
        .field("ProgressText", &QTZInGameLoading::ProgressText)
        .field("z", &QTZInGameLoading::z)
        .op("StartLoading", &QTZInGameLoading::StartLoading)
        .op("LoadYourAsyncScene", &QTZInGameLoading::LoadYourAsyncScene);
}
HAUL_REGISTER_COMPONENT(QTZInGameLoading)

}  // namespace haul
