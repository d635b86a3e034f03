#include "frontend/QTZInGameLoading.h"

#include "frontend/NumberFormat.h"
#include "common/PrefsKeys.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

void QTZInGameLoading::Start() { StartCoroutine(LoadYourAsyncScene()); }

void QTZInGameLoading::Update() {
    z -= 10;
    LoadingIndicator->transform().setLocalEulerAngles({0, 0, z});
}

void QTZInGameLoading::StartLoading() { StartCoroutine(LoadYourAsyncScene()); }

Routine QTZInGameLoading::LoadYourAsyncScene() {
    auto operation = SceneManager::LoadSceneAsync(keys::get(keys::QTZSceneToLoadName));
    LoadingScreen->SetActive(true);
    // A failed load is done at once (the engine has written its error line): this screen stays.
    while (!operation->isDone()) {
        float p = numfmt::LoadFraction(operation->progress());
        Debug::Log(std::to_string(numfmt::RoundHalfEven(p)));
        int percent = numfmt::RoundHalfEven(p * 100);
        slider->setValue(float(percent));
        ProgressText->text = std::to_string(percent) + "%";
        co_await NextFrame{};
    }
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
