/*
 * Supplies the daily components with a local date and time taken from the Date header of a web
 * response. getTime sends the request and hands the answer to readDate, which converts the header
 * and splits it into the fields that getCurrentDateNow and getCurrentTimeNow serve. The values are
 * a snapshot: they do not advance between fetches, so a caller that needs the present time has to
 * await getTime first.
 */
#include "daily/TimeManager.h"

#include <charconv>
#include <stdexcept>

#include "common/Guard.h"
#include "daily/HttpDate.h"
#include "daily/OptionalTextCodec.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace haul {

Ref<TimeManager> TimeManager::sharedInstance;

void TimeManager::Awake() {
    guardDaily([&] {
        if (!sharedInstance) sharedInstance = this;
        else if (sharedInstance.get() != this) Destroy(&gameObject());
    });
    DontDestroyOnLoad(&gameObject());
}

void TimeManager::Start() {
    guardDaily([&] {
        if (Network::internetReachability() == NetworkReachability::NotReachable) {
            Debug::Log(kOfflineLine);
            return;
        }
        StartCoroutine("getTime");
    });
}

Routine TimeManager::getTime() {
    // The routine may run on another component's object (the daily timers start it on
    // theirs), so it checks that this instance still stands before it touches the fields.
    const Ref<TimeManager> self(this);
    // The shared pointer lives in the routine's own frame, so the response outlasts the wait even
    // if this component is destroyed meanwhile.
    std::shared_ptr<HttpRequest> response = Network::Get(kEndpoint);
    co_await response;
    if (!self) co_return;
    // The guard turns a bad or absent header into a log line, so a routine awaiting this one
    // carries on normally.
    guardDaily([&] { readDate(*response); });
}

void TimeManager::readDate(const HttpRequest& response) {
    // The status and the body play no part: an error page with a Date header sets the clock.
    const std::optional<std::string> header = response.GetResponseHeader("date");
    if (!header) {
        if (!response.error().empty())
            throw std::runtime_error("no Date header: the request failed: " + response.error());
        throw std::runtime_error("no Date header in the response");
    }
    // Parsing and zone conversion can throw, so they finish before the first field is assigned; a
    // refused header leaves the previous reading whole. "Sun, 05 Jan 2025 23:30:00 GMT" at
    // UTC+02:00 becomes "01-06-2025/01:30:00", which is split below into "01-06-2025" and
    // "01:30:00".
    const std::string local = localDateTimeText(parseHttpDate(*header), Application::timeZone());
    _currentDateTime = local;
    Debug::Log("value1 " + *_currentDateTime);
    _timeData = _currentDateTime;
    Debug::Log("#### " + *_timeData);
    const auto slash = _timeData->find('/');
    const std::string date = _timeData->substr(0, slash);
    const std::string time = _timeData->substr(slash + 1);
    Debug::Log("The date is : " + date);
    Debug::Log("The time is : " + time);
    _currentDate = date;
    _currentTime = time;
}

int TimeManager::getCurrentDateNow() {
    if (!_currentDate) throw std::runtime_error("no network date is known yet");
    std::string digits;
    for (char c : *_currentDate)
        if (c != '-') digits += c;
    int value = 0;
    // Reads in base 10, so the leading zero of "01062025" simply drops out, giving 1062025. The
    // largest date, 12319999, fits an int. The month leads, so callers must not compare two
    // results with < or >.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw std::runtime_error("the network date '" + *_currentDate + "' is not a number without its dashes");
    return value;
}

std::optional<std::string> TimeManager::getCurrentTimeNow() { return _currentTime; }

// Setting "_url" does not redirect the request, since getTime fetches kEndpoint.
void TimeManager::registerType(TypeBuilder<TimeManager>& t) {
    t.staticField("sharedInstance", &TimeManager::sharedInstance)
        .field("_url", &TimeManager::_url)
        .field("_timeData", &TimeManager::_timeData)
        .field("_currentDateTime", &TimeManager::_currentDateTime)
        .field("_currentTime", &TimeManager::_currentTime)
        .field("_currentDate", &TimeManager::_currentDate)
        .op("getTime", &TimeManager::getTime)
        .op("getCurrentDateNow", &TimeManager::getCurrentDateNow)
        .op("getCurrentTimeNow", &TimeManager::getCurrentTimeNow);
}
HAUL_REGISTER_COMPONENT(TimeManager)

}  // namespace haul
