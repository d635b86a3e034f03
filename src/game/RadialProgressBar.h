#pragma once
// The level-complete countdown: a radial bar that fills while its object is shown and, once
// full, opens the next-vehicle showcase of the gameplay controller, once.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class GamePlayController;

class RadialProgressBar : public Component {
public:
    Ref<GameObject> loadingBar;                  // carries the radial Image; its fill shows the progress
    Ref<GameObject> textIndicator;               // carries a Text: the percentage, then "DONE!"
    Ref<GameObject> textLoading;                 // shown while the bar fills
    float currentAmount = 0;                     // progress in percent; the start value is the scene's
    float speed = 0;                             // percent per scaled second, the scene's
    Ref<GamePlayController> gamePlayController;  // found when the countdown is shown
    bool levelCompleteOn = false;                // the completion has been triggered
    int selectedLevel = 0;                       // "SelectedLevel" at start; not used

    /// Each time the countdown is shown: finds the gameplay controller.
    void OnEnable() override;
    /// At the first frame after the countdown is first shown.
    void Start() override;
    /// Each frame while shown: fills the bar by speed times the scaled frame time.
    void Update() override;

    static void registerType(TypeBuilder<RadialProgressBar>& t);
};

}  // namespace haul
