// `haul sim --record` and `haul replay --verify` as a user runs them: what is recorded, and
// the exit status and message of a match, a recording the game no longer follows, and a file
// that is not a recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/replay/Recording.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace haul::replay {
namespace {

// Runs the built haul binary through a shell and judges it by exit status and printed text.
// record() plays a script with `sim --record` into one fixed file name; the tests read that file
// back, or change the decoded recording, save() it and hand it to verify(). Messages number frames
// from 1, while the tests index them from 0. In these checks status 0 is success, 1 a failed
// expectation or a replay that differs, and 2 input that cannot be recorded or read.
struct Result {
    int status;
    std::string out;  // standard output and error together
};

// env is pasted unquoted in front of the binary, so it can hold variable assignments or a whole
// `cd ... &&` prefix.
Result run(const std::string& args, const std::string& env = "") {
    Result r{-1, {}};
    r.status = shell(env + " " + std::string(HAUL_BINARY) + " " + args + " 2>&1", r.out);
    return r;
}

// Easy level 0: off the start, the horn, a pause and resume, and on up the first street.
const char* kDrive = R"(prefs set_int ChallangeMode 0
prefs set_int EasyMode 1
prefs set_int EasyModeLevel 0
load EasyModePlay
frames 2
click Canvas/HUD/HornButton
key up down
axis Horizontal 0.01
advance 2
axis Horizontal 0
click Canvas/HUD/PauseButton
advance 3.5
click Canvas/PausePanel/Resume
advance 2
key up up
)";

const int kDriveLines = int(std::count(kDrive, kDrive + std::strlen(kDrive), '\n'));

class ReplayCommand : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text) {
        auto f = dir.path() / name;
        std::ofstream(f, std::ios::binary) << text;
        return f;
    }
    // An ASSERT cannot be used in a function that returns a value, so the path comes back even
    // when recording failed. A script with several attempts puts only the first one in this file.
    std::filesystem::path record(const std::string& script = kDrive) {
        auto file = dir.path() / "drive.haulreplay";
        Result r = run("sim --record " + file.string() + " " + write("drive.sim", script).string());
        EXPECT_EQ(r.status, 0) << r.out;
        return file;
    }
    // Encoding again gives the changed recording fitting lengths and checksums, so verify() gets
    // past the format checks and fails on the replay itself.
    std::filesystem::path save(const Recording& r) {
        auto f = dir.path() / "changed.haulreplay";
        std::ofstream(f, std::ios::binary) << encode(r);
        return f;
    }
    Result verify(const std::filesystem::path& f) { return run("replay --verify " + f.string()); }
    TempDir dir;
};

TEST_F(ReplayCommand, ARecordedDriveVerifies) {
    auto file = record();
    Recording r = readFile(file);
    EXPECT_EQ(r.host, "sim");
    EXPECT_EQ(r.scene, "EasyModePlay");
    EXPECT_EQ(r.label, "easy level 0");
    EXPECT_EQ(r.end.result, "abandoned");
    EXPECT_FALSE(r.end.inLastFrame);  // the runner's end ended it, after its last frame
    // The script advances 7.5 seconds in all, besides its two single frames.
    ASSERT_GT(r.frames.size(), 400u);
    // The horn's press before the second frame, and the keys that frame read.
    int clicks = 0;
    for (auto& f : r.frames)
        for (auto& e : f.events) clicks += e.kind == DriverEvent::Kind::Click;
    // The horn, the pause button and Resume.
    EXPECT_EQ(clicks, 3);
    // The script's `frames 2` fills indices 0 and 1, so the click and the key press that follow it
    // land in index 2.
    EXPECT_EQ(r.frames[2].events.at(0).subject, "Canvas/HUD/HornButton");
    EXPECT_EQ(r.frames[2].held, std::vector<std::string>{"up"});
    EXPECT_EQ(r.frames[2].down, std::vector<std::string>{"up"});
    // One state check per full interval: the division drops a last, incomplete interval, which has
    // no check.
    EXPECT_EQ(r.frames.size() / r.checkEvery, r.checks.size());
    Result v = verify(file);
    EXPECT_EQ(v.status, 0) << v.out;
    EXPECT_NE(v.out.find("matches: easy level 0, abandoned"), std::string::npos) << v.out;
}

TEST_F(ReplayCommand, ARecordingTheGameNoLongerFollowsNamesTheFirstFrameThatDiffers) {
    const Recording good = readFile(record());
    {
        // The throttle let go from frame 100 on: the truck is elsewhere by the next check.
        Recording r = good;
        // Index 99 is the frame that messages call 100. Only the held keys are changed, and the
        // recorded checks stay as they were, so the replay drifts away from them.
        for (std::size_t i = 99; i < r.frames.size(); ++i) std::erase(r.frames[i].held, std::string("up"));
        Result v = verify(save(r));
        EXPECT_EQ(v.status, 1) << v.out;
        EXPECT_NE(v.out.find(": frame 100: the state differs from the recording (it matched at frame 98)"),
                  std::string::npos)
            << v.out;
    }
    {
        Recording r = good;
        // Position 1 in the end values must be the coins, as the message below names them. The
        // expected text stops before the replayed amount, so it does not depend on how many coins
        // the drive collects.
        r.end.values[1].second = 500;  // coins
        r.end.result = "complete";
        Result v = verify(save(r));
        EXPECT_EQ(v.status, 1) << v.out;
        EXPECT_NE(
            v.out.find("the end state differs: result recorded 'complete', replayed 'abandoned'; coins recorded 500, "
                       "replayed "),
            std::string::npos)
            << v.out;
    }
    {
        Recording r = good;
        // The added click is well formed, so the file decodes; it fails only when the replay
        // reaches index 50, frame 51, and finds no such button.
        r.frames[50].events.push_back({DriverEvent::Kind::Click, "Canvas/NoSuchButton", ""});
        Result v = verify(save(r));
        EXPECT_EQ(v.status, 1) << v.out;
        EXPECT_NE(v.out.find("frame 51: no button at 'Canvas/NoSuchButton' to press"), std::string::npos) << v.out;
    }
}

TEST_F(ReplayCommand, AFileThatIsNotARecordingExitsTwoWithTheProblem) {
    // Also leaves drive.haulreplay on disk for the next line to read, so the order of these two
    // matters.
    const std::string good = encode(readFile(record()));
    Recording unknownChannel = readFile(dir.path() / "drive.haulreplay");
    // encode() writes the unknown host event without complaint; the refusal comes on reading,
    // where index 3 is reported as frame 4.
    unknownChannel.frames[3].events.push_back({DriverEvent::Kind::Host, "teleport", "now"});
    struct Case {
        std::string bytes, message;
    };
    const Case cases[] = {
        {"#!/bin/sh\n", "the file: not a Haul recording (bad magic)"},
        {good.substr(0, good.size() / 2), "the body: truncated"},
        {encode(unknownChannel), "frame 4: an input this build does not know (host event 'teleport')"},
    };
    for (const Case& c : cases) {
        auto f = write("bad.haulreplay", c.bytes);
        Result v = verify(f);
        EXPECT_EQ(v.status, 2) << v.out;
        EXPECT_NE(v.out.find("haul replay: " + f.string() + ": " + c.message), std::string::npos) << v.out;
    }
    Result missing = verify(dir.path() / "none.haulreplay");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("none.haulreplay: cannot be read"), std::string::npos) << missing.out;
}

TEST_F(ReplayCommand, VerifyingWritesNothingToThePlayersData) {
    auto file = record();
    TempDir home;
    // The cd sends relative writes into the empty folder too, beside those that go through HOME or
    // XDG_DATA_HOME. The recording's path has to be absolute to be found from there.
    Result v =
        run("replay --verify " + file.string(), "cd " + home.path().string() + " && HOME=" + home.path().string() +
                                                    " XDG_DATA_HOME=" + home.path().string());
    EXPECT_EQ(v.status, 0) << v.out;
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST_F(ReplayCommand, RecordingRefusesWhatAReplayCannotRepeat) {
    struct Case {
        std::string script, message;
        int status;
    };
    // The first two scripts cannot give a replayable recording and exit with 2. The last is an
    // ordinary failed expectation, so it exits with 1 and the file is not checked.
    const Case cases[] = {
        {"load MainMenu\nframes 5\n", "haul sim: --record: the script played no level attempt", 2},
        {std::string(kDrive) + "set GamePlayController.timerVar 3\nframes 1\n",
         "cannot be replayed: " + (dir.path() / "drive.sim").string() + ":" + std::to_string(kDriveLines + 1) +
             ": 'set' changes the game outside its inputs",
         2},
        {std::string(kDrive) + "expect scene == MainMenu\n", "expected scene == MainMenu, got EasyModePlay", 1},
    };
    for (const Case& c : cases) {
        auto file = dir.path() / "drive.haulreplay";
        // The cases share one file name, so a file left by an earlier case would spoil the
        // existence check below.
        std::filesystem::remove(file);
        Result r = run("sim --record " + file.string() + " " + write("drive.sim", c.script).string());
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        if (c.status == 2) EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(ReplayCommand, EachAttemptOfAScriptIsItsOwnFile) {
    // Loading GamePlay ends the first attempt and loading MainMenu ends the second, so the second
    // holds exactly its 30 frames and none of the menu's two.
    record(std::string(kDrive) + "load GamePlay\nframes 30\nload MainMenu\nframes 2\n");
    EXPECT_EQ(readFile(dir.path() / "drive.haulreplay").label, "easy level 0");
    Recording second = readFile(dir.path() / "drive-2.haulreplay");
    EXPECT_EQ(second.scene, "GamePlay");
    EXPECT_EQ(second.frames.size(), 30u);
    EXPECT_EQ(verify(dir.path() / "drive-2.haulreplay").status, 0);
    EXPECT_EQ(verify(dir.path() / "drive.haulreplay").status, 0);
}

}  // namespace
}  // namespace haul::replay
