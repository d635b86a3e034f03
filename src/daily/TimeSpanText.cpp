/*
 * Converts between whole-second spans and their texts. parseTimeOfDay is the strict core:
 * parseClockTime adds the check for an absent time, and parseTimeSpan strips the sign and days
 * before handing it the rest. formatTimeSpan goes the other way.
 */
#include "daily/TimeSpanText.h"

#include <cstdio>

namespace haul {

namespace {

constexpr const char* kTimeOfDayForm = "a time of day H:m:s (hours 0 to 23, minutes and seconds 0 to 59)";

/// One or two ASCII digits, at most `max`; nullopt otherwise.
std::optional<int> part(std::string_view s, int max) {
    // Two digits at most also means the value can't pass 99, so the sum below can't overflow.
    if (s.empty() || s.size() > 2) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > max) return std::nullopt;
    return v;
}

}  // namespace

TimeSpan parseTimeOfDay(std::string_view text) {
    const auto first = text.find(':');
    // Without a first colon this is npos too, so the test below covers none, one and more than two
    // colons. "0:5:0" passes and gives 300 seconds.
    const auto second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
        throw TimeSpanError("'" + std::string(text) + "' is not " + kTimeOfDayForm);
    const auto h = part(text.substr(0, first), 23);
    const auto m = part(text.substr(first + 1, second - first - 1), 59);
    const auto s = part(text.substr(second + 1), 59);
    if (!h || !m || !s) throw TimeSpanError("'" + std::string(text) + "' is not " + kTimeOfDayForm);
    return std::chrono::hours(*h) + std::chrono::minutes(*m) + std::chrono::seconds(*s);
}

TimeSpan parseClockTime(const std::optional<std::string>& text) {
    // Thrown rather than read as midnight, so a wait is never measured from a missing time.
    if (!text) throw TimeSpanError("no network time is known yet");
    return parseTimeOfDay(std::string_view(*text));
}

std::string formatTimeSpan(TimeSpan span) {
    const long long total = span.count();
    // Negated as unsigned, because the lowest long long has no positive counterpart. -300 gives
    // 300 here and prints as "-00:05:00".
    const unsigned long long a = total < 0 ? 0ULL - static_cast<unsigned long long>(total) : total;
    const unsigned long long days = a / 86400;
    char buf[64];
    // 93600 seconds are 1 day and 26 % 24 = 2 hours, written "1.02:00:00".
    if (days > 0)
        std::snprintf(buf, sizeof buf, "%s%llu.%02llu:%02llu:%02llu", total < 0 ? "-" : "", days, a / 3600 % 24,
                      a / 60 % 60, a % 60);
    else
        std::snprintf(buf, sizeof buf, "%s%02llu:%02llu:%02llu", total < 0 ? "-" : "", a / 3600 % 24, a / 60 % 60,
                      a % 60);
    return buf;
}

TimeSpan parseTimeSpan(std::string_view text) {
    std::string_view rest = text;
    const bool negative = rest.starts_with('-');
    if (negative) rest.remove_prefix(1);
    long long days = 0;
    if (const auto dot = rest.find('.'); dot != std::string_view::npos) {
        const std::string_view d = rest.substr(0, dot);
        // Seven digits keep the day count within an int and its seconds well within 64 bits.
        if (d.empty() || d.size() > 7)
            throw TimeSpanError("'" + std::string(text) + "' is not a time span [-][d.]hh:mm:ss");
        for (char c : d) {
            if (c < '0' || c > '9')
                throw TimeSpanError("'" + std::string(text) + "' is not a time span [-][d.]hh:mm:ss");
            days = days * 10 + (c - '0');
        }
        rest.remove_prefix(dot + 1);
    }
    TimeSpan span;
    try {
        span = std::chrono::days(days) + parseTimeOfDay(rest);
    } catch (const TimeSpanError&) {
        // Thrown anew so that the message quotes the whole text: for "2.25:00:00" the inner error
        // would show only "25:00:00".
        throw TimeSpanError("'" + std::string(text) + "' is not a time span [-][d.]hh:mm:ss");
    }
    // The sign covers days and time together: "-1.02:00:00" is -93600 seconds.
    return negative ? -span : span;
}

}  // namespace haul
