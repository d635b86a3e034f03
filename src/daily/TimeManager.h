#pragma once
// The network clock of the daily timers: the local date and time of day read from the Date
// header of an HTTP response, in the device's time zone, kept as text. The first instance
// is shared and survives scene loads; a later copy removes itself. The daily components run
// getTime themselves and read the fields once it has ended; the fields only move when a
// fetch succeeds, and nothing of them is kept between runs.
#include <optional>
#include <string>

#include "platform/Net.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"

namespace haul {

class TimeManager : public Component {
public:
    /// The fetched address: a large public HTTPS site that is always up and whose answers
    /// carry a Date header. Only that header is read.
    static constexpr const char* kEndpoint = "https://www.google.com/";
    /// What is logged when the platform reports no internet.
    static constexpr const char* kOfflineLine = "Error. Check internet connection! +%%%%%%%%%%%%%";

    /// The shared instance; none until the first instance is created.
    static Ref<TimeManager> sharedInstance;

    /// Address of a time-service page; kept for the scene, not read.
    std::string _url = kEndpoint;

    /// Created: the first instance becomes the shared one, a later copy destroys its object;
    /// either way the object is marked to survive scene loads.
    void Awake() override;
    /// First frame: fetch the time, unless the platform reports no internet.
    void Start() override;

    /// One fetch: GET the endpoint, wait for the answer, read its Date header into the fields.
    /// A failure is logged ("Error !" and its text) and leaves the fields as they were.
    Routine getTime();
    /// The known date as month * 1000000 + day * 10000 + year (01-06-2025 gives 1062025).
    /// Throws std::runtime_error when no date is known yet.
    int getCurrentDateNow();
    /// The known time of day "HH:mm:ss", or none before the first successful fetch.
    std::optional<std::string> getCurrentTimeNow();

    static void registerType(TypeBuilder<TimeManager>& t);

private:
    void readDate(const HttpRequest& response);

    std::optional<std::string> _timeData;         // copy of _currentDateTime, split at '/'
    std::optional<std::string> _currentDateTime;  // "MM-dd-yyyy/HH:mm:ss", local
    std::optional<std::string> _currentTime;      // "HH:mm:ss"
    std::optional<std::string> _currentDate;      // "MM-dd-yyyy"
};

}  // namespace haul
