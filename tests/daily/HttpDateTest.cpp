// The Date header's HTTP-date and its local reading in the device's zone.
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "daily/HttpDate.h"

namespace haul {
namespace {

TEST(DailyHttpDate, ConvertsToTheDeviceZone) {
    struct Case {
        const char* header;
        const char* zone;
        const char* local;
    };
    const std::vector<Case> cases = {
        // East of UTC shortly before midnight UTC: already the next local day.
        {"Sun, 05 Jan 2025 23:30:00 GMT", "Etc/GMT-2", "01-06-2025/01:30:00"},
        {"Sun, 05 Jan 2025 23:30:00 GMT", "Africa/Cairo", "01-06-2025/01:30:00"},
        {"Sun, 05 Jan 2025 23:30:00 GMT", "UTC", "01-05-2025/23:30:00"},
        // West of UTC shortly after midnight UTC: still the previous local day.
        {"Mon, 06 Jan 2025 00:30:00 GMT", "America/New_York", "01-05-2025/19:30:00"},
        {"Wed, 01 Jan 2025 00:10:00 GMT", "America/Los_Angeles", "12-31-2024/16:10:00"},
        // Summer time of the zone, and a leap day.
        {"Tue, 15 Jul 2025 12:00:05 GMT", "Europe/Berlin", "07-15-2025/14:00:05"},
        {"Thu, 29 Feb 2024 22:00:00 GMT", "Asia/Kolkata", "03-01-2024/03:30:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localDateTimeText(parseHttpDate(c.header), c.zone), c.local) << c.header << " in " << c.zone;
}

TEST(DailyHttpDate, RefusesEverythingButTheFixedForm) {
    const std::vector<std::string> bad = {
        "",
        "Sun, 05 Jan 2025 23:30",         // truncated
        "Sun, 05 Jan 2025 23:30:00",      // no zone word
        "Sun, 05 Jan 2025 23:30:00 GM",   // truncated zone word
        "Sun, 05 Jan 2025 23:30:00 UTC",  // another zone word
        "Sun, 05 Jan 2025 23:30:00 +0000",
        "Sun, 05 Jan 2025 23:30:00 gmt",
        "Sun, 05 Jan 2025 23:30:00 GMT ",  // trailing text
        " Sun, 05 Jan 2025 23:30:00 GMT",
        "Sun, 5 Jan 2025 23:30:00 GMT",  // one-digit day
        "Sun,  5 Jan 2025 23:30:00 GMT",
        "Sunday, 05 Jan 2025 23:30:00 GMT",  // full day name
        "Sunday, 05-Jan-25 23:30:00 GMT",    // the obsolete RFC 850 form
        "Sun Jan  5 23:30:00 2025",          // the asctime form
        "sun, 05 jan 2025 23:30:00 GMT",     // names in other case
        "Sun, 05 JAN 2025 23:30:00 GMT",
        "Mon, 05 Jan 2025 23:30:00 GMT",  // the day name does not match the date
        "Xyz, 05 Jan 2025 23:30:00 GMT",
        "Sun, 05 Foo 2025 23:30:00 GMT",
        "Fri, 31 Feb 2025 23:30:00 GMT",  // no such date
        "Sun, 05 Jan 2025 24:00:00 GMT",
        "Sun, 05 Jan 2025 23:60:00 GMT",
        "Sun, 05 Jan 2025 23:30:61 GMT",
        "Sun, 05 Jan 2025T23:30:00 GMT",
        "2025-01-05T23:30:00Z",
    };
    for (const std::string& header : bad) {
        EXPECT_THROW(parseHttpDate(header), HttpDateError) << "'" << header << "'";
    }
}

TEST(DailyHttpDate, ErrorsQuoteTheHeaderAndSayWhy) {
    struct Case {
        const char* header;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"Sun, 05 Jan 2025 23:30", "is not of the form ddd, dd MMM yyyy HH:mm:ss GMT"},
        {"Sun, 05 Jan 2025 23:30:00 UTC", "does not give its time in GMT"},
        {"Mon, 05 Jan 2025 23:30:00 GMT", "names the day 'Mon', but that date is a 'Sun'"},
        {"Fri, 31 Feb 2025 23:30:00 GMT", "names no valid date and time"},
    };
    for (const Case& c : cases) {
        try {
            parseHttpDate(c.header);
            ADD_FAILURE() << c.header << " was accepted";
        } catch (const HttpDateError& e) {
            EXPECT_EQ(e.what(), "Date header '" + std::string(c.header) + "' " + c.reason);
        }
    }
    // An overlong header is quoted by its first 200 bytes only.
    const std::string header = "Sun, 05 Jan 2025 23:30:00 GMT" + std::string(85 * 1024, 'x');
    try {
        parseHttpDate(header);
        ADD_FAILURE() << "an overlong header was accepted";
    } catch (const HttpDateError& e) {
        const std::string what = e.what();
        EXPECT_LT(what.size(), 400u);
        EXPECT_EQ(what.rfind("Date header '" + header.substr(0, 200) + "... (87069 bytes in all)' ", 0), 0u) << what;
    }
}

TEST(DailyHttpDate, UnknownZoneIsAnError) {
    EXPECT_THROW(localDateTimeText(parseHttpDate("Sun, 05 Jan 2025 23:30:00 GMT"), "Mars/Olympus_Mons"),
                 std::runtime_error);
}

// Regional settings with other separators and digit grouping leave both directions alone.
struct DottedNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\1"; }
};

TEST(DailyHttpDate, GlobalLocaleChangesNothing) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DottedNumbers));
    std::string text;
    EXPECT_NO_THROW(text = localDateTimeText(parseHttpDate("Tue, 31 Dec 2024 09:05:07 GMT"), "Etc/GMT+5"));
    std::locale::global(previous);
    EXPECT_EQ(text, "12-31-2024/04:05:07");
}

}  // namespace
}  // namespace haul
