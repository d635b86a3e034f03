// The network clock inside an engine, answered by the scripted HTTP client.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "daily/TimeManager.h"
#include "platform/Application.h"
#include "platform/Net.h"
#include "runtime/core/Engine.h"
#include "host/headless/HeadlessApp.h"
#include "host/headless/ScriptedHttpClient.h"
#include "host/headless/Recorder.h"

namespace haul {
namespace {

// Runs the TimeManager component inside a real engine and checks what it makes of scripted HTTP
// answers: the time text, the date number and the exact log lines. A test sets the device zone and
// the answer first, then calls start(), which loads a one-object scene and steps two frames;
// fetch() sends further requests to the same component. The app services, the HTTP client and the
// reachability are global settings, so SetUp installs them and TearDown puts them back around each
// test.
constexpr const char* kExample = "Sun, 05 Jan 2025 23:30:00 GMT";

class DailyTimeManager : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so different tests running side by side do not
        // share a scene folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("haul-time-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_ / "scenes");
        std::ofstream(dir_ / "scenes" / "Clock.json")
            << R"({ "objects": [ { "name": "Clock", "components": [ { "type": "TimeManager" } ] } ] })";
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
        app_ = std::make_unique<HeadlessApp>(*engine_, dir_);
        app_->timeZone = "UTC";
        setAppServices(app_.get());
        // Network is handed the address of a fixture member, so TearDown has to clear it before
        // the fixture is destroyed.
        Network::setClient(&http_);
        Network::setReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        // The engine goes first, while the client and the app services are still installed for
        // whatever its teardown calls.
        engine_.reset();
        Network::setClient(nullptr);
        // Reachability outlives the fixture, and the offline test changes it; without this line
        // the next test could start offline.
        Network::setReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        // Cleared before app_ is destroyed, so the global pointer is never left pointing at a dead
        // object.
        setAppServices(nullptr);
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->runFrame(1.0 / 60);
    }
    /// Loads the clock's scene: it fetches at its first frame, the answer lands at the next.
    TimeManager& start() {
        engine_->loadSceneNow("Clock");
        frames(2);
        // The reference stays usable after another scene load because the object is persistent.
        return *TimeManager::sharedInstance;
    }
    /// Another fetch, run to its end.
    void fetch(TimeManager& clock) {
        // One frame is enough here, where start() needs two, because no scene start has to come
        // first.
        clock.StartCoroutine(clock.getTime());
        frames(1);
    }
    // Handed out by reference so that a test can clear it and then compare the lines of a single
    // fetch.
    std::vector<std::string>& log() { return recorded_.log; }

    std::filesystem::path dir_;
    InstalledRecorder recorded_;  // outlives the engine, whose teardown logs
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessApp> app_;
    ScriptedHttpClient http_;
};

TEST_F(DailyTimeManager, WorkedExampleEastOfUtc) {
    app_->timeZone = "Etc/GMT-2";
    http_.setDate(kExample);
    TimeManager& clock = start();
    EXPECT_EQ(clock.getCurrentTimeNow(), "01:30:00");
    // The digits of MM-dd-yyyy read as one number: 01-06-2025 becomes 01062025, and the leading
    // zero of the month drops out, leaving seven digits.
    EXPECT_EQ(clock.getCurrentDateNow(), 1062025);
    // The whole log is compared, so the wording, the number and the order of the lines of a good
    // fetch are all fixed.
    EXPECT_EQ(log(), (std::vector<std::string>{"value1 01-06-2025/01:30:00", "#### 01-06-2025/01:30:00",
                                               "The date is : 01-06-2025", "The time is : 01:30:00"}));

    // The zone is read at each fetch.
    app_->timeZone = "Africa/Cairo";
    // Cairo is two hours ahead in January, so a different zone name gives the same reading; UTC
    // below then moves both the time and the day back.
    fetch(clock);
    EXPECT_EQ(clock.getCurrentTimeNow(), "01:30:00");
    EXPECT_EQ(clock.getCurrentDateNow(), 1062025);
    app_->timeZone = "UTC";
    fetch(clock);
    EXPECT_EQ(clock.getCurrentTimeNow(), "23:30:00");
    EXPECT_EQ(clock.getCurrentDateNow(), 1052025);
}

TEST_F(DailyTimeManager, WestOfUtcJustAfterMidnightKeepsThePreviousDay) {
    app_->timeZone = "America/New_York";
    http_.setDate("Sat, 01 Nov 2025 00:05:00 GMT");
    TimeManager& clock = start();
    // New York is still on summer time on this date, four hours behind: 00:05 on 1 November is
    // 20:05 on 31 October.
    EXPECT_EQ(clock.getCurrentTimeNow(), "20:05:00");
    EXPECT_EQ(clock.getCurrentDateNow(), 10312025) << "October has two digits: eight in all";
}

TEST_F(DailyTimeManager, NothingKnownBeforeTheFirstSuccess) {
    TimeManager& clock = start();  // the scripted client starts failing in transport
    EXPECT_EQ(clock.getCurrentTimeNow(), std::nullopt);
    // The two getters differ before the first good fetch: the time comes back empty, while the
    // date, a plain int, has no empty value and throws.
    EXPECT_THROW(clock.getCurrentDateNow(), std::runtime_error);
    EXPECT_EQ(log(), std::vector<std::string>{"Error !no Date header: the request failed: Couldn't connect to server"});
}

// The clock goes by the Date header alone, so a 503 answer that carries one counts as a success.
TEST_F(DailyTimeManager, AnErrorStatusWithADateSetsTheClock) {
    http_.setDate(kExample);
    http_.setStatus(503);
    TimeManager& clock = start();
    EXPECT_EQ(clock.getCurrentTimeNow(), "23:30:00");
    EXPECT_EQ(clock.getCurrentDateNow(), 1052025);
}

TEST_F(DailyTimeManager, AFailedFetchKeepsTheLastGoodReading) {
    http_.setDate(kExample);
    TimeManager& clock = start();
    struct Case {
        const char* what;
        // A function rather than a value, because each case has to change the shared client just
        // before its own fetch.
        std::function<void()> answer;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"transport failure", [&] { http_.setFailing(); },
         "Error !no Date header: the request failed: Couldn't connect to server"},
        {"no Date header",
         [&] {
             // The case before left the client failing. Setting a date makes it answer again, and
             // removing the date then leaves a response that lacks only the header.
             http_.setDate(kExample);
             http_.removeDate();
         },
         "Error !no Date header in the response"},
        {"truncated header", [&] { http_.setDate("Mon, 06 Jan 2025 08:00"); },
         "Error !Date header 'Mon, 06 Jan 2025 08:00' is not of the form ddd, dd MMM yyyy HH:mm:ss GMT"},
        {"another zone word", [&] { http_.setDate("Mon, 06 Jan 2025 08:00:00 CET"); },
         "Error !Date header 'Mon, 06 Jan 2025 08:00:00 CET' does not give its time in GMT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the lines of the earlier fetches, so the comparison below proves that a failure
        // logs exactly one line.
        log().clear();
        c.answer();
        fetch(clock);
        EXPECT_EQ(log(), std::vector<std::string>{c.logged});
        // The failing headers name 08:00 on 6 January, so a reading taken from them in part would
        // show up against 23:30:00 and 1052025.
        EXPECT_EQ(clock.getCurrentTimeNow(), "23:30:00");
        EXPECT_EQ(clock.getCurrentDateNow(), 1052025);
    }
}

TEST_F(DailyTimeManager, ALocalDatePastTheYear9999IsABadReading) {
    // The last second of the year 9999 in GMT is already the year 10000 east of it.
    app_->timeZone = "Etc/GMT-14";
    http_.setDate(kExample);
    TimeManager& clock = start();
    // The good reading that must survive: 23:30 plus 14 hours is 13:30:00 on 6 January, day number
    // 1062025.
    const auto time = clock.getCurrentTimeNow();
    const int day = clock.getCurrentDateNow();
    log().clear();
    // The header itself has a valid four-digit year; only the local date, 1 January 10000 at
    // 13:59:59, does not fit.
    http_.setDate("Fri, 31 Dec 9999 23:59:59 GMT");
    fetch(clock);
    EXPECT_EQ(log(), std::vector<std::string>{
                         "Error !the local date falls in the year 10000, which does not fit the form MM-dd-yyyy"});
    EXPECT_EQ(clock.getCurrentTimeNow(), time);
    EXPECT_EQ(clock.getCurrentDateNow(), day);
}

TEST_F(DailyTimeManager, OfflineAtStartFetchesNothing) {
    // Must come before start(), since the component fetches at its first frame. The answer set
    // below would be a good one, so an unset clock shows that nothing was asked for.
    Network::setReachability(NetworkReachability::NotReachable);
    http_.setDate(kExample);
    TimeManager& clock = start();
    EXPECT_EQ(log(), std::vector<std::string>{TimeManager::kOfflineLine});
    EXPECT_TRUE(http_.requests().empty());
    EXPECT_EQ(clock.getCurrentTimeNow(), std::nullopt);
}

TEST_F(DailyTimeManager, ASecondCopyRemovesItselfAndTheFirstSurvivesSceneLoads) {
    http_.setDate(kExample);
    TimeManager& first = start();
    // Loads a second Clock object beside the persistent first one; the frames that follow give the
    // copy time to remove itself.
    engine_->loadSceneNow("Clock");
    frames(2);
    EXPECT_EQ(TimeManager::sharedInstance.get(), &first);
    // Counting the live components shows that the copy is really gone, which the check of
    // sharedInstance alone would not.
    int clocks = 0;
    engine_->forEachLiveComponent([&](Component& c) {
        if (dynamic_cast<TimeManager*>(&c)) ++clocks;
        return true;
    });
    EXPECT_EQ(clocks, 1);
    EXPECT_TRUE(first.gameObject().isPersistent());
    EXPECT_EQ(http_.requests(), std::vector<std::string>{TimeManager::kEndpoint}) << "the copy never fetches";
}

}  // namespace
}  // namespace haul
