#pragma once
// The daily event's button and label for a window of two times of day, on the network
// clock: before the window a countdown to its start (button disabled), inside it a countdown
// to its end (button enabled), after it a closing message. Each countdown that runs out asks
// the network for the time again; the frames only estimate the time in between.
//
// No operation is guarded: a failure ends the step it happens in (the engine logs it).
#include <string>

#include "daily/TimeSpanText.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class DailyEventTimer : public Component {
public:
    Ref<Button> timerButton;  // interactable only while the event runs
    Ref<Text> timeLabel;      // the countdown and state texts
    std::string StartTime;    // daily start of the event, "HH:mm:ss"
    std::string EndTime;      // daily end, "HH:mm:ss"

private:
    double tcounter = 0;         // milliseconds left in the current countdown
    TimeSpan eventStartTime{};   // StartTime as a time of day
    TimeSpan eventEndTime{};     // EndTime as a time of day
    TimeSpan currentTime{};      // the network time of day at the last time check
    TimeSpan _remainingTime{};   // what was left of the phase at the last time check
    std::string Timeformat;      // the last remaining-time text
    bool timerSet = false;       // a fresh network time waits to be evaluated
    bool countIsReady = false;   // the countdown to the start runs
    bool countIsReady2 = false;  // the countdown to the end runs

public:
    /// First frame: reads the window (a bad time ends the step: no time check) and checks the time.
    void Start() override;
    /// Each frame: evaluates a fresh network time into a phase, then runs the phase's countdown.
    void Update() override;

    void enableButton(std::string x);
    void disableButton(std::string x);
    /// x milliseconds as "hh:mm:ss" (hours of the day, whole days not shown), kept in Timeformat.
    std::string GetRemainingTime(double x);
    /// One frame of the countdown to the start.
    void startCountdown();
    /// One frame of the countdown to the end.
    void startCountdown2();
    /// The time check: fetches the network time, then updateTime.
    Routine CheckTime();
    /// Takes the fetched time of day for the next frame's evaluation.
    void updateTime();
    /// Starts CheckTime by name.
    void validateTime();

    static void registerType(TypeBuilder<DailyEventTimer>& t);

private:
    /// One frame of a countdown: the button open or closed with the caption and the time left,
    /// and at zero the countdown's flag `ready` cleared and the time checked again.
    void countDown(bool& ready, bool open, const std::string& caption);
};

}  // namespace haul
