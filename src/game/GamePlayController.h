#pragma once
// The controller of a gameplay scene ("GamePlay" for the challenge mode, "EasyModePlay" for
// the easy mode): starts the chosen level, runs the level clock, owns the in-game panels and
// the time scale that goes with them, dispatches the HUD controls, sounds the horn, switches
// the brake lights, and books the results of a completed level. The vehicle pack's
// mobile-control component switches its three control-scheme buttons.
//
// Time scale: 1 in normal play, 0.01 while the objective or watch-video panel is open, 0.001
// while paused. Every wait and the clock run in scaled time.
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "common/PrefsKeys.h"
#include "frontend/CarSelection.h"
#include "frontend/LevelSellection.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "common/VehicleContract.h"
#include "platform/Widgets.h"

namespace haul {

class GamePlayController : public Component, public ControlSchemeButtons {
public:
    // ---- scene-supplied objects, widgets and lists
    Ref<GameObject> drvCamera;           // the driving camera; hidden when the showcase opens
    Ref<GameObject> drvpvtCamera;        // not used
    Ref<GameObject> bloodParticles;      // not used
    Ref<GameObject> engineStartButton;   // hidden by gameStartButton
    Ref<GameObject> playerControls;      // the driving-control overlay; hidden when the showcase opens
    Ref<GameObject> hornButton;          // carries the horn Button
    Ref<GameObject> petrolFillProgress;  // not used
    Ref<GameObject> pausePanel;
    Ref<GameObject> levelFailedPanel;
    Ref<GameObject> levelCompletePanel;  // only ever hidden by code
    Ref<GameObject> objectivePanel;
    Ref<GameObject> watchVideoPanel;       // the rewarded-video offer after the damage limit
    Ref<GameObject> nextCarPanel;          // the next-vehicle showcase
    Ref<GameObject> damagesText;           // damage notice, shown 3 seconds per damage
    Ref<GameObject> levelCompleteLoading;  // the countdown, carrying the RadialProgressBar
    Ref<GameObject> buttonControls;        // control-scheme buttons, switched by the vehicle pack
    Ref<GameObject> steeringControls;
    Ref<GameObject> tiltControls;
    Ref<Text> earnMoneyText;     // not used
    Ref<Text> totalEarningText;  // not used
    Ref<Text> objectiveText;
    Ref<Text> rewardText;  // not used
    Ref<Text> minutesText;
    Ref<Text> secondsText;
    Ref<Text> remainingDamagesText;  // damages left
    Ref<Text> coinsScoreText;
    Ref<Text> remainingHeart;                     // damages taken
    std::vector<Ref<GameObject>> playerCarsList;  // not used
    std::vector<Ref<GameObject>> levelsList;      // the level objects, by level index of the mode
    std::vector<Ref<GameObject>> levelPositions;  // not used
    std::vector<Ref<GameObject>> nextCar;         // showcase objects, by level index of the mode
    std::vector<float> levelsTimerList;           // not used
    std::vector<int> levelRewards;                // money per challenge-mode level index
    std::vector<Sprite> carTextures;              // not used
    Ref<GameObject> loadingScreen;                // loading overlay: async loads and a pending pause
    Ref<Slider> slider;                           // load progress, 0 to 1
    Ref<Text> loadingText;                        // load progress in percent

    // ---- lifecycle
    /// Start: at the first frame of the scene; reads the mode and level, activates the level
    /// object, picks the level music and shows the banner.
    void Start() override;
    /// Each frame: advances the level clock (scaled seconds) and writes it to the HUD.
    void Update() override;

    // ---- operations bound in the scene or called by the other gameplay components
    void soundsControllerFunction();
    /// The HUD and panel controls, by choice 0 to 9; other values do nothing.
    void gamePlayController(int choice);
    void pausePanel_On();
    void pausePanel_Off();
    void DelayInPausePanel();
    void objectivePanel_On();
    void objectivePanel_Off();
    void watchVideoPanel_On();
    void watchVideoPanel_Off();
    void levelFailedPanel_On();
    void levelFailedPanel_Off();
    void levelCompletePanel_Off();
    void gameStartButton();
    Routine carHornSoundWait();
    /// The brake control's pointer events: the brake lights on (white emission) and off (black).
    void OnPointerDown();
    void OnPointerUp();
    /// Opens the objective panel with the text of selectedLevel (0 to 20).
    void levelObjectives();
    /// The countdown is full: the showcase, then the booking.
    void nextCarEnable();
    /// Books the results: best time, money, unlocks, the completion sound and ad.
    void levelCompletePanel_On();
    /// Stores the level clock as the best time of easyModeSelectedLevel (0 to 15).
    void timerStorAfterLevelComplete();
    /// The damage reward: "DamagesIncrease" = 1 and the watch-video panel of the scene closed.
    static void RewardedCash();
    /// Loads the scene named `index` behind the loading overlay.
    void loadLevel(std::string index);
    Routine loadAsynch(std::string index);

    /// What the level has come to, for the results panel: read-only.
    struct Outcome {
        bool complete = false;
        float seconds = 0;      // the clock, stopped at completion
        int reward = 0;         // money the completion paid (0 before it)
        int money = 0;          // the money after it
        bool easyMode = false;  // the easy mode is played
        int easyModeLevel = 0;  // its level index, which names the best-time key
    };
    Outcome outcome() const;

    // ---- ControlSchemeButtons
    GameObject* schemeButtonsObject() override { return buttonControls.get(); }
    GameObject* schemeSteeringObject() override { return steeringControls.get(); }
    GameObject* schemeTiltObject() override { return tiltControls.get(); }

    static void registerType(TypeBuilder<GamePlayController>& t);

private:
    friend class LevelAttempt;  // reads the end state of the attempt
    /// The unlock rule at completion for one mode: reads the mode's counter into `counter`,
    /// then opens the next level by levels::unlockAfter, or logs that the level was open.
    void bookUnlock(keys::IntKey key, int played, int& counter);
    /// Calls a sound operation, skipped when there is no sound controller.
    void sound(void (SoundController::*play)());
    /// The list element at a level index, or none with a log line when the index is outside
    /// the list.
    GameObject* levelEntry(const std::vector<Ref<GameObject>>& list, const char* listName, int index) const;

    /// A clock field's two digits as numfmt::SetFormat00 writes them, kept with the values
    /// that round to them: while the value stays in [lo, hi) and the text still reads them,
    /// writing it again would change nothing and is skipped.
    struct ShownDigits {
        double lo = 1, hi = 0;  // none yet (or a value without two digits)
        char digits[2] = {};
        void show(std::string& text, float value);
    };

    // ---- working state
    ShownDigits minutesShown_, secondsShown_;
    bool timer = false;                    // the level clock runs
    bool levelComplete = false;            // stops the clock for good
    float timerVar = 0;                    // the level clock, scaled seconds from the scene start
    int selectedLevelNumber = 0;           // not used
    int prevEarnings = 0;                  // "totaleEarningsAre" at start
    int props = 0;                         // 0 at start; not used otherwise
    int money = 0;                         // not used
    int totalMoney = 0;                    // money after the level's reward
    int totalAmount = 0;                   // not used
    int selectedLevel = 0;                 // challenge-mode level index ("SelectedLevel")
    int selectedCar = 0;                   // "CarSelect" at start; not used
    int easyModeSelectedLevel = 0;         // easy-mode level index ("EasyModeLevel")
    int levelCounter = 0;                  // "unLockLevels" at completion
    int easyModeLevelCounter = 0;          // "unLockEasyModeLevels" at completion
    int levelCompleteReward = 0;           // not used
    float yaxisValue = 0;                  // not used
    int easyMode = 0;                      // 1 while the easy mode is played
    int challangeMode = 0;                 // 1 while the challenge mode is played
    Ref<GameObject> breakLights;           // the object last found with tag "Lights"
    Ref<SoundController> soundController;  // found at start; may be absent
    Ref<CarSelection> carSellection;       // not used
    Ref<LevelSellection> levelSelection;   // not used
};

}  // namespace haul
