/*
 * Drives the daily claim button from the claim stored in Prefs and the time TimeManager has
 * fetched. A time check runs as CheckTime, which waits for the fetch and then calls updateTime;
 * that either stamps a pending claim, opens the button on a later day, or passes to
 * _configTimerSettings to measure the wait. Update only estimates the wait between checks by
 * lowering the fill: reaching zero starts another check and does not open the button itself. The
 * flags _timerIsReady and _timerComplete tell Update whether a countdown is running.
 */
#include "daily/DailyReward.h"

#include <cmath>

#include "common/Guard.h"
#include "daily/TimeManager.h"
#include "common/PrefsKeys.h"
#include "platform/Log.h"
#include "platform/Net.h"
#include "platform/Registry.h"
#include "platform/Time.h"

namespace haul {

namespace {

/// Orders two date integers (month * 1000000 + day * 10000 + year) as calendar dates:
/// negative when a is earlier than b, 0 on the same day, positive when later.
int compareDates(int a, int b) {
    // The year sits in the lowest digits, so the plain integers do not sort by date: 12312024 is
    // greater than 1012025, yet 2024 against 2025 correctly gives -1.
    const int ya = a % 10000, yb = b % 10000;
    if (ya != yb) return ya < yb ? -1 : 1;
    const int ma = a / 1000000, mb = b / 1000000;
    if (ma != mb) return ma < mb ? -1 : 1;
    // Dividing drops the year and the remainder drops the month: 1062025 / 10000 is 106, and 106 %
    // 100 is day 6.
    const int da = a / 10000 % 100, db = b / 10000 % 100;
    if (da != db) return da < db ? -1 : 1;
    return 0;
}

}  // namespace

// The parts are not padded, so 0, 5 and 0 give "0:5:0", which parseTimeOfDay accepts. It refuses
// hours above 23 and minutes or seconds above 59, so a wait of 90 minutes has to be set as 1 hour
// and 30 minutes.
std::string DailyReward::waitingTimeText() const {
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
}

void DailyReward::Start() {
    guardDaily([&] {
        if (keys::get(keys::DailyTimer).empty()) {
            Debug::Log("==> Enableing button");
            enableButton();
            return;
        }
        disableButton();
        if (Network::internetReachability() == NetworkReachability::NotReachable) {
            Debug::Log(TimeManager::kOfflineLine);
            return;
        }
        StartCoroutine("CheckTime");
    });
}

void DailyReward::Update() {
    if (!_timerIsReady || _timerComplete || keys::get(keys::DailyTimer).empty()) return;
    const float waitSeconds = float(_endTime.count());
    // The fill is a share of the whole wait, so each frame takes off its own share: with a wait of
    // 300 seconds, a frame of 0.5 seconds lowers it by about 0.0017.
    _value = _value - Time::deltaTime() / waitSeconds;
    _progress->setFillAmount(_value);
    if (_value <= 0 && !_timerComplete) {
        validateTime();
        // Keeps the following frames from starting a check each while this one is under way. If
        // the fetched time shows that the wait is not over, _configTimerSettings clears the flag
        // and the countdown resumes from the newly measured fill.
        _timerComplete = true;
    }
}

void DailyReward::enableButton() {
    guardDaily([&] {
        timerButton->interactable = true;
        timeLabel->text = "CLAIM REWARD";
    });
}

void DailyReward::disableButton() {
    guardDaily([&] {
        timerButton->interactable = false;
        timeLabel->text = "NOT READY";
    });
}

void DailyReward::rewardClicked() {
    guardDaily([&] {
        Debug::Log("==> Claim Button Clicked");
        claimReward(RewardToEarn);
        // Must be stored before the check starts, because updateTime recognises a new claim by
        // this value. With the old time still in place it would measure the previous claim
        // instead.
        keys::set(keys::DailyTimer, kStandby);
        StartCoroutine("CheckTime");
    });
}

// Only the log line is written here; the coins are added by DailyRewardPayout::pay.
void DailyReward::claimReward(int x) { Debug::Log("YOU EARN " + std::to_string(x) + " REWARDS"); }

Routine DailyReward::CheckTime() {
    disableButton();
    // Has to follow disableButton, which writes its own text to the same label.
    timeLabel->text = "Checking the time";
    Debug::Log("==> Checking for new time");
    // updateTime reads the fields this fetch fills, so it must wait for the end. A failed fetch is
    // logged inside getTime and does not stop this routine: updateTime then works with the last
    // known reading, if there is one.
    co_await TimeManager::sharedInstance->getTime();
    updateTime();
    Debug::Log("==> Time check complete!");
}

void DailyReward::updateTime() {
    guardDaily([&] {
        const std::string timer = keys::get(keys::DailyTimer);
        if (timer == kStandby) {
            // A claim made while the clock has no time in this run stays "Standby", so the
            // next time check (or the next opening of the screen) stamps it; the date lookup
            // below then fails and is logged.
            if (auto now = TimeManager::sharedInstance->getCurrentTimeNow()) keys::set(keys::DailyTimer, *now);
            keys::set(keys::DailyDate, TimeManager::sharedInstance->getCurrentDateNow());
            Debug::Log("Day had passed - configuring now");
            // The claim has just been stamped with the same reading that is used as the current
            // time, so the elapsed time is 0 and the wait starts with a full bar.
            _configTimerSettings();
        } else if (!timer.empty()) {
            // Today comes first and the claim's day second, so a positive result means that the
            // claim was made on an earlier day. The waiting time is not looked at in that case.
            const int order =
                compareDates(TimeManager::sharedInstance->getCurrentDateNow(), keys::get(keys::DailyDate));
            if (order > 0) {
                Debug::Log("Day has passed");
                enableButton();
            } else if (order == 0) {
                Debug::Log("Same Day - configuring now");
                _configTimerSettings();
            } else {
                // The clock shows a day before the stored claim, so no wait is measured and the
                // button stays as CheckTime left it, disabled.
                Debug::Log("error with date");
            }
        } else {
            Debug::Log("Day had passed - configuring now");
            _configTimerSettings();
        }
    });
}

// Works on times of day alone, so it relies on updateTime having settled the date first. With a
// claim at 10:00:00, a wait of 0:5:0 and a clock at 10:02:00, 120 seconds have elapsed, 180 remain
// and the fill is 0.6; at 10:05:00 the claim opens. A text that does not parse throws before the
// flags and the button are touched, so both keep their state.
void DailyReward::_configTimerSettings() {
    guardDaily([&] {
        _startTime = parseTimeOfDay(keys::get(keys::DailyTimer));
        _endTime = parseTimeOfDay(waitingTimeText());
        const TimeSpan now = parseClockTime(TimeManager::sharedInstance->getCurrentTimeNow());
        const TimeSpan elapsed = now - _startTime;
        _remainingTime = _endTime - elapsed;
        setProgressWhereWeLeftOff();
        if (elapsed >= _endTime) {
            _timerComplete = true;
            enableButton();
        } else {
            _timerComplete = false;
            disableButton();
            _timerIsReady = true;
        }
    });
}

void DailyReward::setProgressWhereWeLeftOff() {
    guardDaily([&] {
        const float waitSeconds = float(_endTime.count());
        const float leftSeconds = float(_remainingTime.count());
        // Equals left / wait: 180 of 300 seconds gives 0.6. With nothing left, 1 / 0 is infinity
        // in floating point and the quotient becomes 0, so the end of a wait needs no special
        // case.
        _value = (1.0f / waitSeconds) / (1.0f / leftSeconds);
        // A zero wait leaves nothing to count down: 0 / 0 would be no number at all.
        if (std::isnan(_value)) _value = 0.0f;
        _progress->setFillAmount(_value);
    });
}

void DailyReward::validateTime() {
    guardDaily([&] { StartCoroutine("CheckTime"); });
}

// The names are plain texts, so renaming a member does not change them.
// StartCoroutine("CheckTime") likewise spells its routine as a text the compiler cannot check.
void DailyReward::registerType(TypeBuilder<DailyReward>& t) {
    t.field("timeLabel", &DailyReward::timeLabel)
        .field("timerButton", &DailyReward::timerButton)
        .field("_progress", &DailyReward::_progress)
        .field("hours", &DailyReward::hours)
        .field("minutes", &DailyReward::minutes)
        .field("seconds", &DailyReward::seconds)
        .field("_timerComplete", &DailyReward::_timerComplete)
        .field("_timerIsReady", &DailyReward::_timerIsReady)
        .field("_startTime", &DailyReward::_startTime)
        .field("_endTime", &DailyReward::_endTime)
        .field("_remainingTime", &DailyReward::_remainingTime)
        .field("_value", &DailyReward::_value)
        .field("RewardToEarn", &DailyReward::RewardToEarn)
        .op("enableButton", &DailyReward::enableButton)
        .op("disableButton", &DailyReward::disableButton)
        .op("rewardClicked", &DailyReward::rewardClicked)
        .op("claimReward", &DailyReward::claimReward)
        .op("CheckTime", &DailyReward::CheckTime)
        .op("updateTime", &DailyReward::updateTime)
        .op("_configTimerSettings", &DailyReward::_configTimerSettings)
        .op("setProgressWhereWeLeftOff", &DailyReward::setProgressWhereWeLeftOff)
        .op("validateTime", &DailyReward::validateTime);
}
HAUL_REGISTER_COMPONENT(DailyReward)

}  // namespace haul
