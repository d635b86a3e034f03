#pragma once
// Audio clips and sources. A clip is a sound file of assets/sounds named after it.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

struct AudioClip {
    std::string name;  // assets/sounds/<name>.wav
    bool empty() const { return name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

class AudioSource : public Component {
public:
    static constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;

    AudioClip clip;
    bool loop = false;
    float volume = 1;
    /// The rate the source plays its own clip at: 1 as recorded, 2 an octave up (kMinPitch
    /// to kMaxPitch). A clip that does not loop still ends after its recorded length.
    /// One-shots always play at 1.
    float pitch = 1;
    /// The mix the source belongs to: "" the main one (music and the interface's sounds),
    /// a name for sounds of the world. Every mix plays alike; a headless run records the
    /// sources of a named mix apart from the main one.
    std::string mixGroup;
    /// Plays clip from its beginning, replacing what this source played.
    void Play();
    void Stop();
    /// Fires a clip once, overlapping whatever the source is playing.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1.0f);
    /// Set the volume (0 to 1) or the pitch of the source's own clip, also while it plays.
    void SetVolume(float v);
    void SetPitch(float p);
    bool isPlaying() const { return playing_; }
    void OnDestroy() override;
    static void registerType(TypeBuilder<AudioSource>& t);

private:
    bool playing_ = false;
};

/// What the runtime does with sound: records it (headless) or plays it (desktop).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual void oneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    /// The source's volume or pitch changed: apply them to the clip it plays now.
    virtual void adjust(const AudioSource&) {}
    /// The source is going away: silence whatever it still plays (not a stop of the game's).
    virtual void release(const AudioSource&) {}
};

void setAudioDevice(AudioDevice* device);
AudioDevice* audioDevice();

}  // namespace haul
