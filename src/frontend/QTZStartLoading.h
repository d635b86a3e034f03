#pragma once
// The start loading screen: asks for the game-start ad after 4 seconds when online, then
// loads SceneToLoad behind a progress bar (0 to 100) and a spinner.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class QTZStartLoading : public Component {
public:
    std::string SceneToLoad = "MainMenu";
    float DelayTimeToLoadScene = 0;  // seconds of scaled time before loading; 0.2 s are added
    Ref<Image> LoadingIndicator;     // the spinner
    Ref<Text> UserMessage;           // the connection message
    Ref<GameObject> LoadingScreen;   // the loading panel, shown when the load begins
    Ref<Slider> slider;              // progress, 0 to 100
    Ref<Text> ProgressText;          // progress in percent
    float z = 0;                     // spinner angle, degrees; never wrapped

    /// Created: with internet, asks for "LoadGameStartAd" in 4 s, else shows the message;
    /// either way asks for "StartLoading" in DelayTimeToLoadScene + 0.2 s. Both calls are
    /// dropped if this screen is replaced first.
    void Awake() override;
    /// Each frame: turns the spinner by -10 degrees (per frame, not per second).
    void Update() override;

    void LoadGameStartAd();
    void StartLoading();
    /// Loads SceneToLoad; each frame until it is done shows round(p x 100) with halves to
    /// even, and logs "################" followed by p.
    Routine LoadYourAsyncScene();

    static void registerType(TypeBuilder<QTZStartLoading>& t);
};

}  // namespace haul
