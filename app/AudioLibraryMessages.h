#pragma once
// ALSA prints what it finds missing while SDL probes for a sound device (no card, no default
// PCM) straight to stderr. While one of these stands, those lines go to the game's log
// instead. Without ALSA on the system it does nothing.
#include "GameLog.h"

namespace haul::app {

class AudioLibraryMessages {
public:
    explicit AudioLibraryMessages(GameLog& log);
    ~AudioLibraryMessages();
    AudioLibraryMessages(const AudioLibraryMessages&) = delete;
    AudioLibraryMessages& operator=(const AudioLibraryMessages&) = delete;

private:
    void* library_ = nullptr;
};

}  // namespace haul::app
