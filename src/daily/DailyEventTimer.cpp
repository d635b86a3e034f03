/*
 * Opens a button during a daily time window and shows a countdown in its label. A coroutine asks
 * TimeManager for the time, stores it and raises timerSet; the next Update() places it before,
 * inside or after the window, and for the first two sets a count in milliseconds and raises a
 * ready flag. The matching countdown then runs on frame time alone and, at zero, starts a new time
 * check. The stored time is thus a snapshot, not a running clock.
 */
#include "daily/DailyEventTimer.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "daily/TimeManager.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Time.h"

namespace haul {

namespace {

/// A component of a time span as a decimal of at least two digits, minus sign first.
std::string twoDigits(long long v) {
    char buf[32];
    // The sign is printed apart from the digits so that -5 gives "-05"; "%02lld" alone would count
    // the sign as a place and give "-5".
    std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld", v < 0 ? -v : v);
    return buf;
}

}  // namespace

void DailyEventTimer::Start() {
    // Parsed once, so a later change to the texts has no effect. The end must not lie before the
    // start: Update() compares plain times of day, and a window across midnight would never open.
    eventStartTime = parseTimeOfDay(StartTime);
    eventEndTime = parseTimeOfDay(EndTime);
    StartCoroutine("CheckTime");
}

void DailyEventTimer::Update() {
    if (timerSet) {
        // Both ends belong to the window. With 10:00 to 12:00 and a current time of 11:30, the
        // count is 1800000 ms and the open countdown runs.
        if (currentTime >= eventStartTime && currentTime <= eventEndTime) {
            _remainingTime = eventEndTime - currentTime;
            tcounter = double(std::chrono::duration_cast<std::chrono::milliseconds>(_remainingTime).count());
            countIsReady2 = true;
        } else if (currentTime < eventStartTime) {
            _remainingTime = eventStartTime - currentTime;
            tcounter = double(std::chrono::duration_cast<std::chrono::milliseconds>(_remainingTime).count());
            countIsReady = true;
        } else {
            // timerSet stays set: this repeats each frame and no time check follows.
            disableButton("Event is over, comeback tomorrow");
        }
    }
    // Runs in the same frame that raised the flag. The countdown clears timerSet, so each time
    // check sets the count only once.
    if (countIsReady) startCountdown();
    if (countIsReady2) startCountdown2();
}

void DailyEventTimer::enableButton(std::string x) {
    timerButton->interactable = true;
    timeLabel->text = std::move(x);
}

void DailyEventTimer::disableButton(std::string x) {
    timerButton->interactable = false;
    timeLabel->text = std::move(x);
}

std::string DailyEventTimer::GetRemainingTime(double x) {
    // The span of x milliseconds, rounded to the nearest millisecond (halves away from zero);
    // its components truncate towards zero, so a span just below zero shows 00:00:00.
    const double rounded = std::round(x);
    // Must come before the cast, because converting a NaN or a value beyond long long is
    // undefined.
    if (!std::isfinite(rounded) || std::fabs(rounded) > 9.2e17)
        throw std::overflow_error("the remaining time " + std::to_string(x) + " ms is not a time span");
    const long long ms = static_cast<long long>(rounded);
    // Whole days are dropped: 90061000 ms is 25 h 1 min 1 s and shows as 01:01:01.
    Timeformat = twoDigits(ms / 3600000 % 24) + ":" + twoDigits(ms / 60000 % 60) + ":" + twoDigits(ms / 1000 % 60);
    return Timeformat;
}

void DailyEventTimer::countDown(bool& ready, bool open, const std::string& caption) {
    timerSet = false;
    // deltaTime is in seconds and the count in milliseconds: a frame of 0.02 s takes off 20.
    tcounter = tcounter + double(Time::deltaTime() * -1000.0f);
    std::string text = caption + GetRemainingTime(tcounter);
    if (open) enableButton(std::move(text));
    else disableButton(std::move(text));
    if (tcounter <= 0) {
        // Cleared before the new check so that the countdown stops and zero starts one check, not
        // one per frame. The button keeps its last state until that check is done.
        ready = false;
        validateTime();
    }
}

void DailyEventTimer::startCountdown() { countDown(countIsReady, false, "Starting Soon : "); }
void DailyEventTimer::startCountdown2() { countDown(countIsReady2, true, "Event Started! Time Remaining : "); }

Routine DailyEventTimer::CheckTime() {
    Debug::Log("==> Checking the time");
    timeLabel->text = "Checking the time";
    // Waits for the request to end, so that updateTime() reads the clock after it, not before.
    co_await TimeManager::sharedInstance->getTime();
    updateTime();
    Debug::Log("==> Time check complete!");
}

void DailyEventTimer::updateTime() {
    currentTime = parseClockTime(TimeManager::sharedInstance->getCurrentTimeNow());
    // Raised last: it tells Update() that currentTime is ready to be compared.
    timerSet = true;
}

void DailyEventTimer::validateTime() { StartCoroutine("CheckTime"); }

void DailyEventTimer::registerType(TypeBuilder<DailyEventTimer>& t) {
    t.field("timerButton", &DailyEventTimer::timerButton)
        .field("timeLabel", &DailyEventTimer::timeLabel)
        .field("StartTime", &DailyEventTimer::StartTime)
        .field("EndTime", &DailyEventTimer::EndTime)
        .field("tcounter", &DailyEventTimer::tcounter)
        .field("eventStartTime", &DailyEventTimer::eventStartTime)
        .field("eventEndTime", &DailyEventTimer::eventEndTime)
        .field("currentTime", &DailyEventTimer::currentTime)
        .field("_remainingTime", &DailyEventTimer::_remainingTime)
        .field("Timeformat", &DailyEventTimer::Timeformat)
        .field("timerSet", &DailyEventTimer::timerSet)
        .field("countIsReady", &DailyEventTimer::countIsReady)
        .field("countIsReady2", &DailyEventTimer::countIsReady2)
        .op("enableButton", &DailyEventTimer::enableButton)
        .op("disableButton", &DailyEventTimer::disableButton)
        .op("GetRemainingTime", &DailyEventTimer::GetRemainingTime)
        .op("startCountdown", &DailyEventTimer::startCountdown)
        .op("startCountdown2", &DailyEventTimer::startCountdown2)
        .op("CheckTime", &DailyEventTimer::CheckTime)
        .op("updateTime", &DailyEventTimer::updateTime)
        .op("validateTime", &DailyEventTimer::validateTime);
}
HAUL_REGISTER_COMPONENT(DailyEventTimer)

}  // namespace haul
