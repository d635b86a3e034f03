#include "frontend/QTZStartLoading.h"

#include "ads/AdInitializer.h"
#include "frontend/NumberFormat.h"
#include "platform/Log.h"
#include "platform/Net.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

void QTZStartLoading::Awake() {
    if (Network::internetReachability() != NetworkReachability::NotReachable)
        Invoke("LoadGameStartAd", 4);
    else
        UserMessage->text = "Please Check Your Internet Connection !";
    Invoke("StartLoading", DelayTimeToLoadScene + 0.2f);
}

void QTZStartLoading::Update() {
    z -= 10;
    LoadingIndicator->transform().setLocalEulerAngles({0, 0, z});
}

void QTZStartLoading::LoadGameStartAd() { AdInitializer::ShowGamePlayStartAdd(); }

void QTZStartLoading::StartLoading() { StartCoroutine(LoadYourAsyncScene()); }

Routine QTZStartLoading::LoadYourAsyncScene() {
    auto operation = SceneManager::LoadSceneAsync(SceneToLoad);
    LoadingScreen->SetActive(true);
    // A failed load is done at once (the engine has written its error line): this screen stays.
    while (!operation->isDone()) {
        float p = numfmt::LoadFraction(operation->progress());
        Debug::Log("################" + numfmt::FloatText(p));
        int percent = numfmt::RoundHalfEven(p * 100);
        slider->setValue(float(percent));
        ProgressText->text = std::to_string(percent) + "%";
        co_await NextFrame{};
    }
}

void QTZStartLoading::registerType(TypeBuilder<QTZStartLoading>& t) {
    t.field("SceneToLoad", &QTZStartLoading::SceneToLoad)
        .field("DelayTimeToLoadScene", &QTZStartLoading::DelayTimeToLoadScene)
        .field("LoadingIndicator", &QTZStartLoading::LoadingIndicator)
        .field("UserMessage", &QTZStartLoading::UserMessage)
        .field("LoadingScreen", &QTZStartLoading::LoadingScreen)
        .field("slider", &QTZStartLoading::slider)
        .field("ProgressText", &QTZStartLoading::ProgressText)
        .field("z", &QTZStartLoading::z)
        .op("LoadGameStartAd", &QTZStartLoading::LoadGameStartAd)
        .op("StartLoading", &QTZStartLoading::StartLoading)
        .op("LoadYourAsyncScene", &QTZStartLoading::LoadYourAsyncScene);
}
HAUL_REGISTER_COMPONENT(QTZStartLoading)

}  // namespace haul
