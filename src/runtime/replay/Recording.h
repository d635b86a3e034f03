#pragma once
// A recording of one level attempt: what the engine consumed, frame by frame, from the start
// of the attempt's scene to its end, and the end state the game reported. The file format is
// documented in docs/replays.md; encode() and decode() are its one implementation.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/Engine.h"

namespace haul::replay {

/// A file that is not a valid recording; the message names the problem (and where it is).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kMagic = "HAULRPLY";
/// The format version this build writes, and the oldest it still reads. Version 1 kept every
/// axis value as an f32; version 2 keeps values on a grid of 1/kAxisGrid in a byte or two;
/// version 3 names the level the attempt was played on (Recording::level).
inline constexpr std::uint16_t kVersion = 3;
inline constexpr std::uint16_t kOldestVersion = 1;
inline constexpr float kAxisGrid = 128;
/// The file name ending of recordings.
inline constexpr std::string_view kExtension = ".haulreplay";

/// What one frame consumed: its unscaled seconds, the input state it read, the driver's events
/// that came before it (in order) and the internet reachability.
struct Frame {
    double seconds = 0;
    std::vector<std::string> held, down, up;          // key names, sorted
    std::vector<std::pair<std::string, float>> axes;  // held axis values, sorted by name
    float mouseX = 0, mouseY = 0, scroll = 0;
    std::vector<DriverEvent> events;
    int reachability = 0;
    bool operator==(const Frame&) const;
};

/// One saved value of the store as the attempt's scene found it.
struct StoredValue {
    std::string key;
    std::uint8_t kind = 0;  // PrefsStore::Kind
    std::string value;      // as PrefsStore::Entry writes it
    bool operator==(const StoredValue&) const = default;
};

struct EndState {
    std::string result;
    std::vector<std::pair<std::string, double>> values;
    std::uint64_t pose = 0;   // hash of the reported subject's pose
    std::uint64_t world = 0;  // hash of the scene's objects
    /// Whether the attempt ended inside its last frame (its scene was replaced), or after it
    /// (the engine ended, or a driver loaded another scene between frames).
    bool inLastFrame = false;
    bool operator==(const EndState&) const = default;
};

/// Where the attempt's subject (the player's vehicle) was after a frame: for drawing the run
/// as a ghost. Time is scaled seconds since the scene started.
struct Pose {
    double time = 0;
    float x = 0, y = 0, angle = 0;  // world position and z turn in degrees
    bool operator==(const Pose&) const = default;
};

struct Recording {
    std::string build;  // the version of the build that recorded it
    std::string host;   // "sim" (the headless runner) or "play" (the window)
    std::string label;  // the game's name of the attempt
    std::string scene;
    /// What the game named the attempt's level by (its data and the vehicles' physics,
    /// Attempt::begin); empty in a version 1 or 2 file.
    std::string level;
    std::uint64_t seed = 0;
    /// The engine's clock as the scene started.
    Engine::Clock clock;
    std::uint16_t checkEvery = 2;
    EndState end;
    std::vector<StoredValue> store;
    std::vector<Frame> frames;
    /// One state check byte after every checkEvery-th frame of the attempt (while it lasted).
    std::vector<std::uint8_t> checks;
    /// The subject's path, kept in a ghost's recording (1/10000 s, 1/100 unit and 1/10 degree
    /// steps); empty in the others.
    std::vector<Pose> poses;
    bool operator==(const Recording&) const = default;
};

/// Frame times a host can round its real frame times to (FrameClock), kept compactly.
inline constexpr double kTicksPerSecond = 10000;

/// Rounds real frame times to whole ticks, carrying what the rounding left over into the next
/// frame so that the game's time keeps up with the real one.
class FrameClock {
public:
    double next(double realSeconds);

private:
    double carry_ = 0;
};

/// Whether the engine knows a key of this name (platform/Input.h).
bool isKnownKey(std::string_view name);

std::string encode(const Recording& recording);
/// Throws FormatError naming the problem: bad magic, another version, a truncated file, a
/// checksum mismatch, an input this build does not know.
Recording decode(std::string_view bytes);
/// decode() of a file; the error names the file.
Recording readFile(const std::filesystem::path& file);

}  // namespace haul::replay
