#pragma once
// The challenge-mode level selection: opens the unlocked level buttons, records the chosen
// level and starts "GamePlay" through the loading scene; also loads a scene named by a
// control behind its own loading overlay.
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class LevelSellection : public Component {
public:
    Ref<GameObject> loadingScreen;          // the loading overlay of loadLevel
    Ref<Slider> slider;                     // load progress, 0 to 1
    Ref<Text> loadingText;                  // load progress in percent
    std::vector<Ref<Button>> levelsButton;  // by level index, 0 to 19; supplied not interactable
    Ref<SoundController> soundController;   // found at start; may be absent
    int levelNo = 0;                        // open index, read from "unLockLevels" at start
    bool levelSelect = false;               // set once a level was chosen; not read

    /// Started: menu music, the open index, the open buttons, then the banner.
    void Start() override;
    /// 0 to 19 play that level, 20 back to the mode selection, 21 click only; each with the
    /// click sound. Other values do nothing.
    void levelController(int selectedLevel);
    /// Click, then loadAsynch(name); logs "Selected Level " and the stored "SelectedLevel".
    void loadLevel(std::string name);
    Routine loadAsynch(std::string name);
    /// Opens the button of levelNo alone (0 to 19).
    void enableLevelsButtons();

    static void registerType(TypeBuilder<LevelSellection>& t);

private:
    void click();
};

}  // namespace haul
