#pragma once
// Sound through SDL2_mixer: assets/sounds/<clip>.wav, read on first use and kept. Each source
// has its own channel for the clip it plays (Play replaces it, Stop ends it, a looping source
// loops it); one-shots take a free channel of their own, so they overlap each other and the
// source's clip. A source's own clip plays at the source's pitch: its channel carries an
// effect that reads the clip at that rate (linear interpolation) in place of the mixer's
// copy. Without a sound device the game runs silent (said once on stderr).
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace haul {

class SdlAudioDevice : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    explicit SdlAudioDevice(std::filesystem::path soundDir);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// Opens the sound device; false when there is none (everything then plays nothing).
    bool open();
    bool isOpen() const { return open_; }

    void play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) override;
    void stop(const AudioSource& source) override;
    void oneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void release(const AudioSource& source) override;
    void adjust(const AudioSource& source) override;

    /// The player's volumes (0 to 1): everything, looping clips (music), the rest (effects);
    /// they scale each sound's own volume, at once for what is sounding.
    void setVolumes(float master, float music, float effects);
    /// Holds every sound where it is, or lets it go on.
    void pauseAll(bool paused);

    /// Channels now sounding for the source (its clip and its one-shots), for tests.
    int soundingChannels(const AudioSource& source) const;
    /// The pitch the channel of the source's own clip plays at (1 when it plays none).
    float playingPitch(const AudioSource& source) const;

    /// Clip names are plain words (letters, digits, '_', '-'), so scene data names a file of
    /// the sound folder and nothing else.
    static bool isValidClipName(const std::string& name);

private:
    struct Owner {
        const AudioSource* source = nullptr;
        bool main = false;  // the source's own clip, not a one-shot
        bool loop = false;
        float volume = 1;  // the sound's own
    };
    void applyVolume(int channel);
    /// What the pitch effect of a channel reads; the audio thread owns `position`.
    struct Resampler {
        std::atomic<float> pitch{1};
        const Mix_Chunk* chunk = nullptr;
        bool loop = false;
        int channels = 2;     // interleaved 16-bit samples per frame of the device
        double position = 0;  // in frames of the clip
        float lastPitch = 1;  // the rate the previous block ended at; blocks glide between
    };
    static void resample(int channel, void* stream, int bytes, void* self);
    Mix_Chunk* chunk(const AudioClip& clip);
    int start(const AudioSource& source, const AudioClip& clip, int loops, float volume, bool main);
    int mainChannel(const AudioSource& source) const;

    std::filesystem::path soundDir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;
    Owner owners_[kChannels];
    float master_ = 1, music_ = 1, effects_ = 1;
    Resampler resamplers_[kChannels];
    bool canResample_ = false;  // the device plays 16-bit samples
    int deviceChannels_ = 2;
};

}  // namespace haul
