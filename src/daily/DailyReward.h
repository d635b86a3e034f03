#pragma once
// The daily reward's claim button. A claim is allowed while none was ever made, and then
// whenever the network clock shows a later calendar day than the last claim's, or, on the
// same day, once the waiting time (hours:minutes:seconds) has passed since it. The last
// claim's time of day and date live in Prefs ("_timer", "_date"), so the rule holds across
// runs: "" never claimed, "Standby" from a claim until its time stamp, else "HH:mm:ss".
//
// Every operation but claimReward and the routine CheckTime is guarded: a failure is logged
// as "Error !" and its text, and the rest of that operation is skipped.
#include <string>

#include "daily/TimeSpanText.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class DailyReward : public Component {
public:
    static constexpr const char* kStandby = "Standby";

    Ref<Text> timeLabel;      // "CLAIM REWARD", "NOT READY" or "Checking the time"
    Ref<Button> timerButton;  // interactable only while a claim is allowed
    Ref<Image> _progress;     // fill: the share of the waiting time still left
    int hours = 0;            // the waiting time after a claim
    int minutes = 0;
    int seconds = 0;

private:
    bool _timerComplete = false;  // the wait is over, or it ran out and a time check is under way
    bool _timerIsReady = false;   // a wait is measured: the per-frame countdown runs; never cleared
    TimeSpan _startTime{};        // time of day of the last stamped claim
    TimeSpan _endTime{};          // the waiting time
    TimeSpan _remainingTime{};    // waiting time left at the last time check
    float _value = 1.0f;          // the current fill

public:
    int RewardToEarn = 0;  // announced in the log when a claim is made

    /// First frame: never claimed enables the claim at once, without the network; otherwise
    /// the button waits for a time check, which needs the internet.
    void Start() override;
    /// Each frame while a wait is measured: runs the fill down by the frame's scaled time
    /// and, when it reaches 0, asks the network for the time again.
    void Update() override;

    void enableButton();
    void disableButton();
    /// The claim: announces RewardToEarn, sets "_timer" to "Standby" and starts a time check,
    /// which stamps the claim with the network time.
    void rewardClicked();
    /// Logs "YOU EARN " x " REWARDS".
    void claimReward(int x);
    /// The time check: fetches the network time and evaluates it.
    Routine CheckTime();
    /// The rule, after a time check: stamps a pending claim, or compares the days.
    void updateTime();
    /// Measures the wait on the same day and enables or disables the claim.
    void _configTimerSettings();
    /// The fill from the measured wait: remaining / waiting time.
    void setProgressWhereWeLeftOff();
    /// Starts CheckTime by name.
    void validateTime();

    static void registerType(TypeBuilder<DailyReward>& t);

private:
    std::string waitingTimeText() const;
};

}  // namespace haul
