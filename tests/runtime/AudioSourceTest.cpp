// An audio source's live volume and pitch: set while it plays, the device is told at once;
// while it does not, only the fields change (the next Play takes them); both are held to
// their ranges.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Audio.h"

using namespace haul;

namespace {
struct Adjustments : AudioDevice {
    std::vector<std::pair<float, float>> seen;  // volume, pitch at each adjust
    void play(const AudioSource&, const AudioClip&, bool, float) override {}
    void stop(const AudioSource&) override {}
    void oneShot(const AudioSource&, const AudioClip&, float) override {}
    void adjust(const AudioSource& s) override { seen.emplace_back(s.volume, s.pitch); }
};

class LiveSource : public ::testing::Test {
protected:
    void SetUp() override { setAudioDevice(&device); }
    void TearDown() override { setAudioDevice(nullptr); }
    Adjustments device;
    AudioSource source;  // not attached to an object: the device only sees its identity
};
}  // namespace

TEST_F(LiveSource, ChangesWhilePlayingReachTheDevice) {
    source.clip = AudioClip{"engineLoop"};
    source.Play();
    source.SetPitch(1.5f);
    source.SetVolume(0.25f);
    source.SetVolume(0.25f);  // no change: nothing to tell
    ASSERT_EQ(device.seen.size(), 2u);
    EXPECT_FLOAT_EQ(device.seen[0].second, 1.5f);
    EXPECT_FLOAT_EQ(device.seen[1].first, 0.25f);
}

TEST_F(LiveSource, ChangesWhileSilentOnlySetTheFields) {
    source.SetPitch(2);
    source.SetVolume(0.5f);
    EXPECT_TRUE(device.seen.empty());
    EXPECT_FLOAT_EQ(source.pitch, 2);
    EXPECT_FLOAT_EQ(source.volume, 0.5f);
}

TEST_F(LiveSource, VolumeAndPitchAreHeldToTheirRanges) {
    struct Case {
        float asked, volume, pitch;
    } cases[] = {{-1, 0, AudioSource::kMinPitch},
                 {0.1f, 0.1f, AudioSource::kMinPitch},
                 {3, 1, 3},
                 {9, 1, AudioSource::kMaxPitch}};
    for (const Case& c : cases) {
        source.SetVolume(c.asked);
        source.SetPitch(c.asked);
        EXPECT_FLOAT_EQ(source.volume, c.volume) << c.asked;
        EXPECT_FLOAT_EQ(source.pitch, c.pitch) << c.asked;
    }
}
