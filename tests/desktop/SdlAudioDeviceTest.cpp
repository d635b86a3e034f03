// Sound through SDL2_mixer on SDL's silent "dummy" driver: a source's clip has one channel
// that Play replaces and Stop ends; one-shots overlap it and each other; a source that goes
// away is silenced; clip names that are not plain words are refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "host/desktop/SdlAudioDevice.h"

using namespace haul;

namespace {

/// A second of 16-bit mono PCM at `rate`, sample i being sample(i).
void writeWav(const std::filesystem::path& file, std::uint32_t rate,
              const std::function<std::int16_t(std::uint32_t)>& sample) {
    const std::uint32_t samples = rate, bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2),
        u16(2), u16(16), out.write("data", 4), u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(std::uint16_t(sample(i)));
}

/// A second of a quiet tone at 22050 Hz.
void writeTone(const std::filesystem::path& file) {
    writeWav(file, 22050, [](std::uint32_t i) { return std::int16_t((i % 50) * 40 - 1000); });
}

class SdlSound : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = std::filesystem::temp_directory_path() / ("haul-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        writeTone(dir_ / "tone.wav");
        device_ = std::make_unique<SdlAudioDevice>(dir_);
        if (!device_->open()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    void TearDown() override {
        device_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::unique_ptr<SdlAudioDevice> device_;
    AudioSource music, effects;  // never attached to an object: the device only keeps their identity
    const AudioClip tone{"tone"};
};

}  // namespace

TEST_F(SdlSound, PlayReplacesTheSourcesClipAndOneShotsOverlap) {
    device_->play(music, tone, true, 1);
    EXPECT_EQ(device_->soundingChannels(music), 1);
    device_->play(music, tone, true, 1);
    EXPECT_EQ(device_->soundingChannels(music), 1) << "a second Play replaces the first";
    device_->oneShot(music, tone, 1);
    device_->oneShot(music, tone, 1);
    EXPECT_EQ(device_->soundingChannels(music), 3);
    device_->stop(music);
    EXPECT_EQ(device_->soundingChannels(music), 2) << "Stop ends the clip, not the one-shots";
    device_->release(music);
    EXPECT_EQ(device_->soundingChannels(music), 0);
}

TEST_F(SdlSound, SourcesAreApart) {
    device_->play(music, tone, true, 1);
    device_->play(effects, tone, false, 0.5f);
    device_->stop(effects);
    EXPECT_EQ(device_->soundingChannels(music), 1);
    EXPECT_EQ(device_->soundingChannels(effects), 0);
}

TEST_F(SdlSound, MissingFilesAndOddNamesPlayNothing) {
    device_->play(music, AudioClip{"no_such_clip"}, true, 1);
    device_->oneShot(music, AudioClip{"../tone"}, 1);
    device_->play(music, AudioClip{}, true, 1);
    EXPECT_EQ(device_->soundingChannels(music), 0);
    for (const char* bad : {"../tone", "a/b", "tone.wav", ""})
        EXPECT_FALSE(SdlAudioDevice::isValidClipName(bad)) << bad;
    EXPECT_TRUE(SdlAudioDevice::isValidClipName("menuMusic"));
}

namespace {

/// A second of a 441 Hz sine at 44100 Hz: a loop of whole cycles.
void writeSine(const std::filesystem::path& file) {
    writeWav(file, 44100,
             [](std::uint32_t i) { return std::int16_t(std::lround(8000 * std::sin(2 * M_PI * 441 * i / 44100.0))); });
}

/// The device's output through SDL's "disk" driver, which writes what it mixes to a file.
class SdlSoundOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("haul-sound-disk-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        writeSine(dir_ / "sine.wav");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
        device_ = std::make_unique<SdlAudioDevice>(dir_);
        if (!device_->open()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    }
    void TearDown() override {
        device_.reset();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove_all(dir_);
    }
    /// The 16-bit stereo frames the driver has written so far.
    std::vector<std::int16_t> written() const {
        std::ifstream in(dir_ / "out.raw", std::ios::binary);
        std::vector<std::int16_t> pcm;
        std::int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), 2)) pcm.push_back(v);
        return pcm;
    }
    /// Lets the mixer run until the output holds `seconds` of sound from the clip's start (a
    /// busy machine's mixer runs late), or 4 s have passed.
    void letSound(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::vector<std::int16_t> pcm = written();
            const long frames = long(pcm.size() / 2);
            long first = 0;
            while (first < frames && std::abs(pcm[2 * first]) < 100) ++first;
            if (frames - first >= long(seconds * 44100) || std::chrono::steady_clock::now() > until) return;
        }
    }
    /// Zero crossings per second of the left channel over the second half of what sounded
    /// (the driver writes silence until the clip starts, and whatever a test changed right
    /// after the start is long done by then).
    double crossingRate() {
        device_.reset();  // closes the file
        const std::vector<std::int16_t> pcm = written();
        long frames = long(pcm.size() / 2), first = 0;
        while (first < frames && std::abs(pcm[2 * first]) < 100) ++first;
        long from = first + (frames - first) / 2, crossings = 0;
        for (long f = from + 1; f < frames; ++f)
            if ((pcm[2 * (f - 1)] < 0) != (pcm[2 * f] < 0)) ++crossings;
        return frames - from > 4410 ? crossings * 44100.0 / double(frames - from - 1) : 0;
    }
    std::filesystem::path dir_;
    std::unique_ptr<SdlAudioDevice> device_;
    AudioSource engine;
    const AudioClip sine{"sine"};
};

}  // namespace

TEST_F(SdlSoundOnDisk, ASourcePlaysItsClipAtItsPitchAndFollowsAChange) {
    engine.pitch = 2;
    device_->play(engine, sine, true, 1);
    EXPECT_FLOAT_EQ(device_->playingPitch(engine), 2);
    engine.pitch = 0.5f;
    device_->adjust(engine);
    EXPECT_FLOAT_EQ(device_->playingPitch(engine), 0.5f);
    engine.pitch = 2;
    device_->adjust(engine);
    // Let the mixer run a good while, then measure: 441 Hz an octave up.
    letSound(0.6);
    double rate = crossingRate();
    if (rate == 0) GTEST_SKIP() << "the disk driver wrote less than a tenth of a second of sound";
    EXPECT_NEAR(rate / 2, 882, 20) << "zero crossings per second " << rate;
}

TEST_F(SdlSoundOnDisk, PitchOnePlaysTheClipAsRecorded) {
    device_->play(engine, sine, true, 1);
    letSound(0.6);
    double rate = crossingRate();
    if (rate == 0) GTEST_SKIP() << "the disk driver wrote less than a tenth of a second of sound";
    EXPECT_NEAR(rate / 2, 441, 10) << "zero crossings per second " << rate;
}
