#include "frontend/SceneLoadingScreen.h"

#include "frontend/NumberFormat.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace haul {

void SceneLoadingScreen::Update() {
    z -= 10;
    LoadingIndicator->transform().setLocalEulerAngles({0, 0, z});
}

Routine SceneLoadingScreen::loadBehind(std::string scene, std::string (*logLine)(float p)) {
    auto operation = SceneManager::LoadSceneAsync(scene);
    LoadingScreen->SetActive(true);
    // A failed load is done at once (the engine has written its error line): this screen stays.
    while (!operation->isDone()) {
        float p = numfmt::LoadFraction(operation->progress());
        Debug::Log(logLine(p));
        int percent = numfmt::RoundHalfEven(p * 100);
        slider->setValue(float(percent));
        ProgressText->text = std::to_string(percent) + "%";
        co_await NextFrame{};
    }
}

}  // namespace haul
