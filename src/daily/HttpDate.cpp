#include "daily/HttpDate.h"

#include <date/tz.h>

#include <cstdio>
#include <locale>
#include <sstream>

namespace haul {

namespace {

// "Sun, 05 Jan 2025 23:30:00 GMT": 'd' a digit, 'a' a letter, anything else itself.
constexpr std::string_view kShape = "aaa, dd aaa dddd dd:dd:dd GMT";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// The header as a log line can show it: a byte other than printable ASCII as \xHH (a NUL
/// would end the message where it stands), and no more than its first kQuoted bytes.
constexpr std::size_t kQuoted = 200;
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text.substr(0, kQuoted)) {
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (text.size() > kQuoted) out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

[[noreturn]] void refuse(std::string_view header, const std::string& why) {
    throw HttpDateError("Date header '" + printable(header) + "' " + why);
}

}  // namespace

date::sys_seconds parseHttpDate(std::string_view header) {
    if (header.size() != kShape.size()) refuse(header, "is not of the form ddd, dd MMM yyyy HH:mm:ss GMT");
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const char want = kShape[i], got = header[i];
        const bool ok = want == 'd' ? isDigit(got) : want == 'a' ? isLetter(got) : got == want;
        if (!ok) {
            if (i >= kShape.size() - 3) refuse(header, "does not give its time in GMT");
            refuse(header, "is not of the form ddd, dd MMM yyyy HH:mm:ss GMT");
        }
    }

    // The shape is fixed above; the library reads the values and checks the calendar.
    std::istringstream in{std::string(header.substr(5))};
    in.imbue(std::locale::classic());
    date::sys_seconds instant;
    in >> date::parse("%d %b %Y %H:%M:%S GMT", instant);
    if (in.fail()) refuse(header, "names no valid date and time");
    if (in.peek() != std::char_traits<char>::eof()) refuse(header, "has text after its date");

    const date::sys_days day = date::floor<date::days>(instant);
    const std::string month = date::format("%b", day);
    if (header.substr(8, 3) != month) refuse(header, "spells its month other than '" + month + "'");
    const std::string weekday = date::format("%a", day);
    if (header.substr(0, 3) != weekday)
        refuse(header,
               "names the day '" + std::string(header.substr(0, 3)) + "', but that date is a '" + weekday + "'");
    return instant;
}

std::string localDateTimeText(date::sys_seconds instant, std::string_view zone) {
    const date::local_seconds local = date::locate_zone(zone)->to_local(instant);
    const date::local_days day = date::floor<date::days>(local);
    const date::year_month_day ymd{day};
    const date::hh_mm_ss<std::chrono::seconds> time{local - day};
    // Four digits of year are all the text has room for: a later (or earlier) local date would
    // be stored as a longer text that reads back as another day.
    if (int(ymd.year()) < 0 || int(ymd.year()) > 9999)
        throw std::runtime_error("the local date falls in the year " + std::to_string(int(ymd.year())) +
                                 ", which does not fit the form MM-dd-yyyy");
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02u-%02u-%04d/%02d:%02d:%02d", unsigned(ymd.month()), unsigned(ymd.day()),
                  int(ymd.year()), int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count()));
    return buf;
}

}  // namespace haul
