#pragma once
// What the two loading screens (QTZStartLoading, QTZInGameLoading) share: the spinner, and
// the load shown behind the loading panel, the progress bar and the percentage.
#include <string>

#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class SceneLoadingScreen : public Component {
public:
    Ref<Image> LoadingIndicator;    // the spinner
    Ref<GameObject> LoadingScreen;  // the loading panel, shown when the load begins
    Ref<Slider> slider;             // progress, 0 to 100
    Ref<Text> ProgressText;         // progress in percent
    float z = 0;                    // spinner angle, degrees; never wrapped

    /// Each frame: turns the spinner by -10 degrees (per frame, not per second).
    void Update() override;

protected:
    /// Loads the scene: shows the panel, then each frame until the load is done logs the line
    /// logLine makes of the progress p, and shows round(p x 100) with halves to even on the bar
    /// and as the percentage.
    Routine loadBehind(std::string scene, std::string (*logLine)(float p));
};

}  // namespace haul
