// A play script's drives hold their line on a slow or uneven machine: level 1's route driven in
// the real window under Xvfb, with frames that each account for a fifth of a second, or for
// uneven times up to that, in place of the real time (frame_times), by the keys and by the
// gamepad's stick. The level ends with its showcase panel: every drive reached its mark
// without wrecking the truck on the way.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "PlayRunner.h"

namespace {

struct SlowFrames {
    const char* name;
    const char* frames;  // frame_times' seconds
    bool keys;           // drive by the driving keys, else by the stick
};

void PrintTo(const SlowFrames& c, std::ostream* os) {
    *os << "frames of " << c.frames << (c.keys ? " s, by keys" : " s, by the stick");
}

class DesktopDrive : public PlayRunner, public ::testing::WithParamInterface<SlowFrames> {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb, which bin/setup installs)";
        PlayRunner::SetUp();
    }
};

TEST_P(DesktopDrive, LevelOneIsDrivenToItsEndWhateverTheFrames) {
    const SlowFrames& c = GetParam();
    std::ostringstream script;
    script << "wait_scene MainMenu 30\npad_attach\n"
           << kClicksToLevelOne << "wait 1.5\nframe_times " << c.frames << "\n";
    std::istringstream route(playtest::kPadRouteOfLevelOne);
    for (std::string line; std::getline(route, line);) script << line << (c.keys ? " keys" : "") << "\n";
    script << "frame_times real\nwait_active /Canvas/NextCarPanel 20\nquit\n";
    PlayRun r = play(script.str(), true);
    EXPECT_EQ(r.status, 0) << withoutGameLog(r.output);
}

INSTANTIATE_TEST_SUITE_P(SlowOrUneven, DesktopDrive,
                         ::testing::Values(SlowFrames{"KeysAtFiveFramesASecond", "0.2", true},
                                           SlowFrames{"KeysOnUnevenFrames", "0.016 0.2 0.05", true},
                                           SlowFrames{"StickOnUnevenFrames", "0.016 0.25 0.033 0.12", false}),
                         [](const ::testing::TestParamInfo<SlowFrames>& info) { return std::string(info.param.name); });

}  // namespace
