// Time-of-day and time-span texts, and the remaining-time text of the daily event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily/DailyEventTimer.h"
#include "daily/TimeSpanText.h"
#include "platform/Registry.h"

namespace haul {
namespace {

using namespace std::chrono_literals;

// Checks the conversions between texts and time spans in both directions: the strict time of day,
// the signed field form with an optional day part, its JSON codec, and the remaining-time text of
// DailyEventTimer. Most tests walk a table of cases and print the case that fails. The refused
// texts matter as much as the accepted ones, since they fix how strict the parsers are.
TEST(DailyTimeSpan, ReadsTimesOfDay) {
    struct Case {
        const char* text;
        TimeSpan span;
    };
    // Each part may have one or two digits, so 0:5:0 and 00:05:00 mean the same five minutes.
    const std::vector<Case> cases = {
        {"0:5:0", 5min},  {"10:00:00", 10h}, {"23:59:59", 23h + 59min + 59s},
        {"00:00:00", 0s}, {"0:0:0", 0s},     {"1:02:3", 1h + 2min + 3s},
    };
    for (const Case& c : cases) EXPECT_EQ(parseTimeOfDay(c.text), c.span) << c.text;
}

TEST(DailyTimeSpan, RefusesTextsOutsideTheTimeOfDay) {
    // Some of these are refused for their form and not their value: 001:0:0 would be one o'clock,
    // but has three digits.
    const std::vector<std::string> bad = {"24:00:00", "0:60:0",  "0:0:60",  "100:0:0", "-1:0:0", "1:2",
                                          "1:2:3:4",  "",        "::",      " 1:2:3",  "1:2:3 ", "001:0:0",
                                          "a:b:c",    "1.5:0:0", "Standby", "1:+2:3"};
    for (const std::string& text : bad) EXPECT_THROW(parseTimeOfDay(text), TimeSpanError) << "'" << text << "'";
    // An empty optional, which is what TimeManager gives before its first good fetch, is an error
    // and not midnight.
    EXPECT_THROW(parseClockTime(std::nullopt), TimeSpanError);
    EXPECT_EQ(parseClockTime(std::string("01:30:00")), 1h + 30min);
}

TEST(DailyTimeSpan, FieldTextRoundTrips) {
    struct Case {
        TimeSpan span;
        const char* text;
    };
    // Whole days go before a dot: 26 hours and 3 seconds is 1 day, 2 hours and 3 seconds,
    // 1.02:00:03. A minus sign covers the whole span, so -2.01:01:00 is minus 49 hours and 1
    // minute.
    const std::vector<Case> cases = {
        {0s, "00:00:00"},
        {5min, "00:05:00"},
        {-5min, "-00:05:00"},
        {10s, "00:00:10"},
        {23h + 59min + 59s, "23:59:59"},
        {26h + 3s, "1.02:00:03"},
        {-(49h + 1min), "-2.01:01:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatTimeSpan(c.span), c.text);
        EXPECT_EQ(parseTimeSpan(c.text), c.span) << c.text;
    }
    for (const char* bad : {"", "-", "1.", ".01:00:00", "x.01:00:00", "00:05"})
        EXPECT_THROW(parseTimeSpan(bad), TimeSpanError) << "'" << bad << "'";
}

TEST(DailyTimeSpan, CodecRefusesWithTheReason) {
    // The codec's interface asks for a resolver, but a time span refers to no object, so one that
    // finds nothing will do.
    struct Nowhere : RefResolver {
        GameObject* resolve(std::string_view) const override { return nullptr; }
    } resolver;
    TimeSpan span{};
    Codec<TimeSpan>::decode(Json("-00:00:10"), span, resolver);
    EXPECT_EQ(span, -10s);
    // A bare number is refused, as it does not say its unit.
    EXPECT_THROW(Codec<TimeSpan>::decode(Json(300), span, resolver), FieldError);
    try {
        Codec<TimeSpan>::decode(Json("25:00:00"), span, resolver);
        ADD_FAILURE() << "25:00:00 was accepted";
    } catch (const FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("'25:00:00'"), std::string::npos) << e.what();
    }
}

TEST(DailyTimeSpan, RemainingTimeShowsHoursMinutesSecondsOfTheDay) {
    struct Case {
        double ms;
        const char* text;
    };
    // The value is rounded to milliseconds, then cut to whole seconds: 3599983.3333 gives 3599983
    // ms, shown as 00:59:59. For -1500 only the seconds part is nonzero, so only it carries the
    // sign.
    const std::vector<Case> cases = {
        {3723000, "01:02:03"},  {0, "00:00:00"},
        {7200000, "02:00:00"},  {3599983.3333, "00:59:59"},  // the first frame of a one-hour countdown
        {999.4, "00:00:00"},    {999.5, "00:00:01"},         // to the nearest millisecond, halves away from zero
        {-16.6667, "00:00:00"},                              // a frame that passed zero by less than a second
        {-1500, "00:00:-01"},   {90061000, "01:01:01"},      // whole days are not shown
    };
    DailyEventTimer timer;
    for (const Case& c : cases) {
        EXPECT_EQ(timer.GetRemainingTime(c.ms), c.text) << c.ms;
        // The call also stores its text in the Timeformat field, which must match what it
        // returned.
        EXPECT_EQ(Registry::instance().find("DailyEventTimer")->field("Timeformat")->get(timer), c.text);
    }
}

}  // namespace
}  // namespace haul
