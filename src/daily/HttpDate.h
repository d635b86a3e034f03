#pragma once
// The HTTP-date of a Date header ("Sun, 05 Jan 2025 23:30:00 GMT", the fixed form of
// RFC 7231) and the device's local reading of it ("01-06-2025/01:30:00" at UTC+02:00).
#include <date/date.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace haul {

/// A Date header that is not exactly "ddd, dd MMM yyyy HH:mm:ss GMT"; the message quotes it
/// (bytes other than printable ASCII as \xHH).
class HttpDateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The instant the header names. English day and month names as written in RFC 7231
/// (case as there), two-digit day, four-digit year, 24-hour time, the word GMT, nothing
/// before or after, and a day name that matches the date; else throws HttpDateError.
date::sys_seconds parseHttpDate(std::string_view header);

/// The instant in the IANA zone as "MM-dd-yyyy/HH:mm:ss", Gregorian, ASCII digits and the
/// separators '-', '/' and ':' whatever the locale. Throws std::runtime_error for an
/// unknown zone and for a local date outside the years 0000 to 9999.
std::string localDateTimeText(date::sys_seconds instant, std::string_view zone);

}  // namespace haul
