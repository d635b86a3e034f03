#pragma once
// Every clip of the game, by name: the sound controller's music and effects and the vehicle
// pack's engine, tyre, reversing, impact and starter sounds. Loops (the music and the
// vehicle's running sounds) are built on a circle: whatever rings past the end continues at
// the start, so the last sample leads into the first without a seam.
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct Clip {
    std::string name;  // assets/sounds/<name>.wav
    bool loops = false;
    Buffer samples;
};

/// The names of every clip, in the order they are written.
std::vector<std::string> clipNames();
/// Builds one clip; throws std::invalid_argument for an unknown name.
Clip makeClip(const std::string& name);

}  // namespace soundgen
