/*
 * Schedules the start screen's two delayed steps, the ad request and the scene load, when the
 * screen is created. The load then runs in the base class's loadBehind, which drives the bar and
 * percentage. The two timers are independent: neither step waits for the other.
 */
#include "frontend/QTZStartLoading.h"

#include "ads/AdInitializer.h"
#include "frontend/NumberFormat.h"
#include "platform/Net.h"
#include "platform/Registry.h"

namespace haul {

void QTZStartLoading::Awake() {
    // The strings given to Invoke match the op names in registerType, so a rename must change
    // both.
    if (Network::internetReachability() != NetworkReachability::NotReachable) Invoke("LoadGameStartAd", 4);
    else UserMessage->text = "Please Check Your Internet Connection !";
    // With the default delay of 0 the load is asked for at 0.2 s, ahead of the ad request at 4 s;
    // only a delay above 3.8 puts it after.
    Invoke("StartLoading", DelayTimeToLoadScene + 0.2f);
}

void QTZStartLoading::LoadGameStartAd() { AdInitializer::ShowGamePlayStartAdd(); }

void QTZStartLoading::StartLoading() { StartCoroutine(LoadYourAsyncScene()); }

Routine QTZStartLoading::LoadYourAsyncScene() {
    return loadBehind(SceneToLoad, [](float p) { return "################" + numfmt::FloatText(p); });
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
