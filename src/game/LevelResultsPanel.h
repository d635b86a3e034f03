#pragma once
// What a finished level earned, on the panel that the completion shows: the time (with the
// level's par time under it, where the level has one), the coins
// collected, the reward paid and, in the easy mode (levels 1 to 16, which keep best times),
// the best time with a mark when this run set it (elsewhere, in its place, the money after
// the reward). Filled once, on the first frame after the
// completion has been booked; it books nothing itself.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

class CarCollisionDetection;
class GamePlayController;

/// Inside the panel the completion shows (the next-vehicle showcase).
class LevelResultsPanel : public Component {
public:
    Ref<Text> timeText;     ///< "MM:SS"
    Ref<GameObject> par;    ///< shown where the level has a par time
    Ref<Text> parText;      ///< "PAR MM:SS"
    Ref<Text> coinsText;    ///< the level's coin score
    Ref<Text> rewardText;   ///< "+N", the money paid
    Ref<GameObject> money;  ///< the money after it: shown where no best time is
    Ref<Text> moneyText;
    Ref<GameObject> bestTime;  ///< shown only where the level keeps a best time
    Ref<Text> bestTimeText;    ///< "MM:SS"
    Ref<GameObject> newBest;   ///< shown when this run set the best time

    /// Start: finds the controller and the vehicle's counters.
    void Start() override;
    /// Enabled (the panel shown): fills again at the next booked frame.
    void OnEnable() override;
    /// Each frame while shown: fills the texts once the completion is booked.
    void Update() override;

    /// "MM:SS" of a time in seconds, as the clock and the level selection show it.
    static std::string clockText(float seconds);

    static void registerType(TypeBuilder<LevelResultsPanel>& t);

private:
    void fill();

    Ref<GamePlayController> controller_;
    Ref<CarCollisionDetection> vehicle_;
    bool filled_ = false;
};

}  // namespace haul
