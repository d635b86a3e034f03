#pragma once
// The in-game loading screen: loads the scene named under "QTZSceneToLoadName" behind a
// progress bar (0 to 100) and a spinner, as soon as the scene starts.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class QTZInGameLoading : public Component {
public:
    Ref<Image> LoadingIndicator;   // the spinner
    Ref<GameObject> LoadingScreen;  // the loading panel, shown when the load begins
    Ref<Slider> slider;             // progress, 0 to 100
    Ref<Text> ProgressText;         // progress in percent
    float z = 0;                    // spinner angle, degrees; never wrapped

    /// Started: begins the load at once.
    void Start() override;
    /// Each frame: turns the spinner by -10 degrees (per frame, not per second).
    void Update() override;

    void StartLoading();
    /// Loads the stored scene; each frame until it is done shows round(p x 100) with halves
    /// to even, and logs round(p).
    Routine LoadYourAsyncScene();

    static void registerType(TypeBuilder<QTZInGameLoading>& t);
};

}  // namespace haul
