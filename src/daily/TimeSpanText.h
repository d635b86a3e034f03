#pragma once
// Signed time spans of whole seconds, and the texts they are read from and written as.
//
// A time of day is the span since midnight. Waiting times ("0:5:0") and clock times
// ("10:00:00") are read by parseTimeOfDay: hours, minutes and seconds of one or two digits
// each, joined by ':', with hours 0 to 23 and minutes and seconds 0 to 59; anything else is
// an error. Fields of this type read and write as "[-][d.]hh:mm:ss" ("-00:05:00", "1.02:00:00").
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Codec.h"
#include "platform/RegistryFwd.h"

namespace haul {

using TimeSpan = std::chrono::seconds;

/// A text that does not read as a time span; the message quotes the text.
class TimeSpanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// "H:m:s" (each part one or two digits) as a span since midnight; throws TimeSpanError.
TimeSpan parseTimeOfDay(std::string_view text);
/// The same for the network clock's time, which is absent before its first reading (an error).
TimeSpan parseClockTime(const std::optional<std::string>& text);

/// "[-][d.]hh:mm:ss": whole days only when there are any.
std::string formatTimeSpan(TimeSpan span);
/// Reads what formatTimeSpan writes (the hh:mm:ss part as parseTimeOfDay reads it).
TimeSpan parseTimeSpan(std::string_view text);

template <>
struct Codec<TimeSpan> {
    static Json encode(TimeSpan v) { return formatTimeSpan(v); }
    static void decode(const Json& j, TimeSpan& v, const RefResolver&) {
        if (!j.is_string())
            throw FieldError(std::string("expected a time span text \"[-][d.]hh:mm:ss\", got ") + detail::jsonKind(j));
        try {
            v = parseTimeSpan(j.get<std::string>());
        } catch (const TimeSpanError& e) { throw FieldError(e.what()); }
    }
};

}  // namespace haul
