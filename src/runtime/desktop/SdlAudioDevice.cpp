/*
 * Plays sound clips through SDL_mixer and falls back to silence when no device opens. Each channel
 * has an entry in owners_ naming the source that started it; start() fills it, and stopping,
 * releasing and volume changes look channels up by it. An entry stays behind when a sound ends by
 * itself, so code that cares whether a channel still sounds asks Mix_Playing. Loaded clips stay in
 * chunks_ until the device is destroyed.
 */
#include "runtime/desktop/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

namespace haul {

SdlAudioDevice::SdlAudioDevice(std::filesystem::path soundDir) : soundDir_(std::move(soundDir)) {}

// The order matters: channels are halted before the chunks they play are freed, and the chunks are
// freed before the mixer closes. Null entries stand for clips that did not load.
SdlAudioDevice::~SdlAudioDevice() {
    if (!open_) return;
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
        // Undoes the successful init above, since the destructor does nothing while open_ is
        // false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

// The name becomes part of a file path, so dots and slashes are refused to keep it inside
// soundDir_: "horn_2" passes, "../horn" and "horn.wav" do not.
bool SdlAudioDevice::isValidClipName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

Mix_Chunk* SdlAudioDevice::chunk(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (!isValidClipName(clip.name)) {
        if (reported_.insert(clip.name).second)
            std::fprintf(stderr, "haul: refusing the sound clip name '%s' (not a plain word)\n", clip.name.c_str());
    } else {
        std::filesystem::path file = soundDir_ / (clip.name + ".wav");
        c = Mix_LoadWAV(file.c_str());
        if (!c && reported_.insert(clip.name).second)
            std::fprintf(stderr, "haul: cannot play %s: %s\n", file.c_str(), Mix_GetError());
    }
    // A failure is stored as null too, so a bad clip is looked for only once.
    chunks_[clip.name] = c;
    return c;
}

// loops follows SDL_mixer: 0 plays once, -1 repeats without end. main marks the sound that stop()
// ends.
int SdlAudioDevice::start(const AudioSource& source, const AudioClip& clip, int loops, float volume, bool main) {
    if (!open_ || clip.empty()) return -1;
    Mix_Chunk* c = chunk(clip);
    if (!c) return -1;
    int ch = Mix_PlayChannel(-1, c, loops);
    if (ch < 0 || ch >= kChannels) return -1;  // every channel busy: this sound is dropped
    owners_[ch] = {&source, main, loops != 0, std::clamp(volume, 0.0f, 1.0f)};
    // A mixer channel keeps the volume of its last sound, so it is set anew for each start.
    applyVolume(ch);
    return ch;
}

// Looping sounds follow the music setting, others the effects setting. A loop at 0.5 with master
// 0.8 and music 0.5 gives 0.2, and 0.2 * 128 + 0.5 = 26.1 becomes 26.
void SdlAudioDevice::applyVolume(int ch) {
    const Owner& o = owners_[ch];
    float v = o.volume * master_ * (o.loop ? music_ : effects_);
    Mix_Volume(ch, int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

// The settings are kept even while the device is closed, so sounds started later use them.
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

// Replaces the source's main sound; its one-shots play on.
void SdlAudioDevice::play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) {
    stop(source);
    start(source, clip, loop ? -1 : 0, volume, true);
}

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

// Unlike stop(), this ends the one-shots too. owners_ holds bare addresses, so a source must be
// released before it is destroyed, or a new one at the same address would inherit its channels.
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
