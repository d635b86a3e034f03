/*
 * Plays the game's sounds on a fixed set of SDL_mixer channels, beside a table that says which
 * source each channel was last started for. play and oneShot both go through start, which loads
 * the clip, picks a channel, records its owner and sets its volume; stop, adjust and release find
 * their channels again through that table. Pitch crosses to the audio thread as an atomic, which
 * resample reads while the mixer runs. Until open has succeeded, start plays nothing and loads no
 * clip.
 */
#include "host/desktop/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

namespace haul {

SdlAudioDevice::SdlAudioDevice(std::filesystem::path soundDir) : soundDir_(std::move(soundDir)) {}

SdlAudioDevice::~SdlAudioDevice() {
    // Clips are loaded only while the device is open, so a device that never opened has nothing to
    // give back.
    if (!open_) return;
    // Channels stop before the chunks go, since the mixer and resample read samples straight from
    // chunk memory.
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "haul: no sound (%s); playing silent\n", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "haul: no sound device (%s); playing silent\n", Mix_GetError());
        // SDL counts subsystem starts, so a failed open has to undo its own.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // resample reads and writes signed 16-bit samples in native byte order. With another device
    // format canResample_ stays false and clips play at their own rate, whatever the source's
    // pitch.
    if (Mix_QuerySpec(&freq, &format, &channels) && format == AUDIO_S16SYS && channels > 0) {
        canResample_ = true;
        deviceChannels_ = channels;
    }
    open_ = true;
    return true;
}

// "hit_2" passes; "a.b" and "sfx/hit" do not, as neither a dot nor a slash is in the set.
bool SdlAudioDevice::isValidClipName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// A failure is cached as null too, so a refused name or an unreadable file is tried once and then
// costs a lookup. Loaded chunks stay until the destructor, which keeps the pointers held by the
// resamplers valid.
Mix_Chunk* SdlAudioDevice::chunk(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (!isValidClipName(clip.name)) {
        if (reported_.insert(clip.name).second)
            std::fprintf(stderr, "haul: refusing the sound clip name '%s' (not a plain word)\n", clip.name.c_str());
    } else {
        std::filesystem::path file = soundDir_ / (clip.name + ".wav");
#ifdef __EMSCRIPTEN__
        // The page's download packs the long sounds as Ogg Vorbis in place of their WAV files.
        if (std::error_code ec; std::filesystem::exists(soundDir_ / (clip.name + ".ogg"), ec))
            file = soundDir_ / (clip.name + ".ogg");
#endif
        // The mixer converts the file to the device's format on loading, which lets resample treat
        // the chunk as frames of deviceChannels_ samples.
        c = Mix_LoadWAV(file.c_str());
        if (!c && reported_.insert(clip.name).second)
            std::fprintf(stderr, "haul: cannot play %s: %s\n", file.c_str(), Mix_GetError());
    }
    chunks_[clip.name] = c;
    return c;
}

// Returns the channel the sound got, or -1 when nothing was started. loops follows SDL_mixer: 0
// plays once, -1 repeats until halted.
int SdlAudioDevice::start(const AudioSource& source, const AudioClip& clip, int loops, float volume, bool main) {
    if (!open_ || clip.empty()) return -1;
    Mix_Chunk* c = chunk(clip);
    if (!c) return -1;
    int ch = -1;
    if (main && canResample_) {
        // The source's own clip reads through the resampler from its first sample: the
        // effect is in place before the channel starts, so a later change of pitch is a
        // change of rate and never a jump.
        for (int i = 0; i < kChannels && ch < 0; ++i)
            if (!Mix_Playing(i)) ch = i;
        if (ch < 0) return -1;  // every channel busy: this sound is dropped
        // The channel is idle here, so the audio thread is not reading these fields; they must all
        // be set before the effect is registered and the channel starts.
        Resampler& r = resamplers_[ch];
        const float pitch = std::clamp(source.pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
        r.pitch.store(pitch);
        r.lastPitch = pitch;
        r.chunk = c;
        r.loop = loops != 0;
        r.channels = deviceChannels_;
        r.position = 0;
        // One copy of the effect at most: two would advance the position twice in each block.
        Mix_UnregisterAllEffects(ch);
        Mix_RegisterEffect(ch, &SdlAudioDevice::resample, nullptr, this);  // takes the mixer's lock
        ch = Mix_PlayChannel(ch, c, loops);
    } else {
        ch = Mix_PlayChannel(-1, c, loops);
    }
    if (ch < 0 || ch >= kChannels) return -1;  // every channel busy: this sound is dropped
    owners_[ch] = {&source, main, loops != 0, std::clamp(volume, 0.0f, 1.0f)};
    applyVolume(ch);
    return ch;
}

// The three factors multiply, then round to the mixer's 0 to 128. A looping clip at 0.5 with
// master 0.8 and music 0.5 gives 0.2, so 25.6 rounds to 26.
void SdlAudioDevice::applyVolume(int ch) {
    const Owner& o = owners_[ch];
    float v = o.volume * master_ * (o.loop ? music_ : effects_);
    Mix_Volume(ch, int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

// The levels are kept even while the device is closed; start applies them to later sounds.
void SdlAudioDevice::setVolumes(float master, float music, float effects) {
    master_ = std::clamp(master, 0.0f, 1.0f);
    music_ = std::clamp(music, 0.0f, 1.0f);
    effects_ = std::clamp(effects, 0.0f, 1.0f);
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (owners_[ch].source) applyVolume(ch);
}

void SdlAudioDevice::pauseAll(bool paused) {
    if (!open_) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

void SdlAudioDevice::resample(int channel, void* stream, int bytes, void* self) {
    // The audio thread, inside the mixer's lock: the mixer handed us its copy of the clip's
    // next samples; we write the clip read at our own rate instead.
    Resampler& r = static_cast<SdlAudioDevice*>(self)->resamplers_[channel];
    auto* out = static_cast<Sint16*>(stream);
    // A frame is one sample for each device channel: 4096 bytes of stereo are 1024 frames.
    const int ch = r.channels, frames = bytes / int(sizeof(Sint16) * ch);
    const auto* in = reinterpret_cast<const Sint16*>(r.chunk->abuf);
    const long clipFrames = long(r.chunk->alen / (sizeof(Sint16) * ch));
    const float target = r.pitch.load(std::memory_order_relaxed);
    for (int f = 0; f < frames; ++f) {
        // The rate moves evenly to the target within the block and reaches it on the last frame.
        // From 1 to 2 over four frames it is 1.25, 1.5, 1.75, 2.
        const double rate = r.lastPitch + (target - r.lastPitch) * (f + 1) / frames;
        long i = long(r.position);
        const double frac = r.position - double(i);
        for (int c = 0; c < ch; ++c) {
            double v = 0;
            // A clip that does not loop can run out before the channel ends when pitch is above 1;
            // the rest is silence.
            if (i < clipFrames) {
                // Position 10.25 mixes 0.75 of frame 10 with 0.25 of frame 11. After the last
                // frame a loop blends into frame 0, while a single play repeats the last frame.
                long j = i + 1 < clipFrames ? i + 1 : (r.loop ? 0 : i);
                v = in[i * ch + c] * (1 - frac) + in[j * ch + c] * frac;
            }
            out[f * ch + c] = Sint16(std::lround(v));
        }
        r.position += rate;
        // Subtracting keeps the fraction across the loop point. An empty clip is left out because
        // the inner loop would not end.
        if (r.loop && clipFrames > 0)
            while (r.position >= double(clipFrames)) r.position -= double(clipFrames);
    }
    r.lastPitch = target;
}

void SdlAudioDevice::play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) {
    stop(source);
    start(source, clip, loop ? -1 : 0, volume, true);
}

// An owner entry outlives its sound, so the channel must also be playing to count.
int SdlAudioDevice::mainChannel(const AudioSource& source) const {
    if (!open_) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (owners_[ch].source == &source && owners_[ch].main && Mix_Playing(ch)) return ch;
    return -1;
}

void SdlAudioDevice::adjust(const AudioSource& source) {
    int ch = mainChannel(source);
    if (ch < 0) return;
    Mix_Volume(ch, int(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    // resample takes this up at its next block and glides to it.
    resamplers_[ch].pitch.store(std::clamp(source.pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch));
}

float SdlAudioDevice::playingPitch(const AudioSource& source) const {
    int ch = mainChannel(source);
    return ch < 0 || !canResample_ ? 1.0f : resamplers_[ch].pitch.load();
}

// One-shots of the source play on; release ends those as well.
void SdlAudioDevice::stop(const AudioSource& source) {
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (owners_[ch].source == &source && owners_[ch].main) {
            if (Mix_Playing(ch)) Mix_HaltChannel(ch);
            owners_[ch] = {};
        }
}

void SdlAudioDevice::oneShot(const AudioSource& source, const AudioClip& clip, float volume) {
    start(source, clip, 0, volume, false);
}

// Owners are matched by address, so an entry left behind could be taken for a later source created
// at the same address.
void SdlAudioDevice::release(const AudioSource& source) {
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (owners_[ch].source == &source) {
            if (Mix_Playing(ch)) Mix_HaltChannel(ch);
            owners_[ch] = {};
        }
}

int SdlAudioDevice::soundingChannels(const AudioSource& source) const {
    int n = 0;
    for (int ch = 0; ch < kChannels; ++ch)
        if (owners_[ch].source == &source && open_ && Mix_Playing(ch)) ++n;
    return n;
}

}  // namespace haul
