#pragma once
// The start loading screen: asks for the game-start ad after 4 seconds when online, then
// loads SceneToLoad behind a progress bar (0 to 100) and a spinner.
#include <string>

#include "frontend/SceneLoadingScreen.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class QTZStartLoading : public SceneLoadingScreen {
public:
    std::string SceneToLoad = "MainMenu";
    float DelayTimeToLoadScene = 0;  // seconds of scaled time before loading; 0.2 s are added
    Ref<Text> UserMessage;           // the connection message

    /// Created: with internet, asks for "LoadGameStartAd" in 4 s, else shows the message;
    /// either way asks for "StartLoading" in DelayTimeToLoadScene + 0.2 s. Both calls are
    /// dropped if this screen is replaced first.
    void Awake() override;

    void LoadGameStartAd();
    void StartLoading();
    /// Loads SceneToLoad; each frame until it is done shows round(p x 100) with halves to
    /// even, and logs "################" followed by p.
    Routine LoadYourAsyncScene();

    static void registerType(TypeBuilder<QTZStartLoading>& t);
};

}  // namespace haul
