#pragma once
// The easy-mode level selection: opens the unlocked level buttons, shows the best times of
// the first 15 levels, records the chosen level and starts "EasyModePlay" through the
// loading scene; also loads a scene named by a control behind its own loading overlay.
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class EasyModeLevelSelection : public Component {
public:
    /// Levels whose best time the screen shows: indices 0 to 14.
    static constexpr int kShownBestTimes = 15;

    Ref<GameObject> loadingScreen;          // the loading overlay of loadLevel
    Ref<Slider> slider;                     // load progress, 0 to 1
    Ref<Text> loadingText;                  // load progress in percent
    std::vector<Ref<Text>> minutesText;     // best-time minutes by level index, at least 15
    std::vector<Ref<Text>> secondsText;     // best-time seconds by level index, at least 15
    std::vector<Ref<Button>> levelsButton;  // by level index, 0 to 19; supplied not interactable
    Ref<SoundController> soundController;   // found at start; may be absent
    int levelNo = 0;                        // open index, read from "unLockEasyModeLevels" at start
    bool levelSelect = false;               // set once a level was chosen; not read
    std::vector<float> time = std::vector<float>(kShownBestTimes);  // best times as read, seconds
    std::vector<std::string> minutes = std::vector<std::string>(kShownBestTimes);
    std::vector<std::string> seconds = std::vector<std::string>(kShownBestTimes);

    /// Started: menu music, the open index, the open buttons, the best times, then the banner.
    void Start() override;
    /// Reads "CompTime_Lev_1" to "CompTime_Lev_15" and shows each as minutes (floor of t / 60)
    /// and seconds (the remainder of t / 60), both formatted "00".
    void bestTimesDetail();
    /// 0 to 19 play that level, 20 back to the mode selection, 21 click only; each with the
    /// click sound. Other values do nothing.
    void levelController(int selectedLevel);
    /// Click, then loadAsynch(name).
    void loadLevel(std::string name);
    Routine loadAsynch(std::string name);
    /// Opens the button of levelNo alone (0 to 19).
    void enableLevelsButtons();

    static void registerType(TypeBuilder<EasyModeLevelSelection>& t);

private:
    void click();
};

}  // namespace haul
