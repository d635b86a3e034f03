#pragma once
// Plays a recording into an engine, frame by frame, as its drivers fed the original: the
// driver events of a frame first (button presses by object path, focus and pause notices,
// host events through their channels), then its input state and reachability, then the frame
// with its recorded seconds. The engine's replay module starts the recorded scene from the
// recording's seed and saved values and keeps the state checks the player compares.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/replay/Recording.h"

namespace haul::replay {

/// A host's own kind of driver event (an ad control it draws): what plays one back.
using HostChannel = std::function<void(const std::string& detail)>;
bool addHostChannel(std::string name, HostChannel channel);
const HostChannel* hostChannel(std::string_view name);

/// Throws FormatError when the recording holds a host event of a channel this build lacks.
void checkChannels(const Recording& recording);

class ReplayPlayer {
public:
    /// Loads the recording's scene (throws SceneError when it cannot) and checks its channels.
    ReplayPlayer(Engine& engine, const Recording& recording);

    std::size_t frame() const { return next_; }
    bool done() const { return next_ >= recording_.frames.size(); }
    /// Feeds the next frame (nothing once done) and compares the state checks it produced.
    void step();
    /// Where the replay first left the recording: "frame N: ...", or nullopt.
    const std::optional<std::string>& divergence() const { return divergence_; }
    std::uint64_t divergedAt() const { return divergedAt_; }

    struct Verdict {
        bool match = false;
        std::uint64_t frame = 0;  // the first frame that differs
        std::string message;
        /// The game names the recording's level otherwise now: its data or the vehicles'
        /// physics changed since, and the run is not compared.
        bool levelChanged = false;
    };
    /// Feeds the remaining frames as fast as it can, stopping at the first difference, and
    /// compares the end state.
    Verdict verify();

private:
    void diverged(std::uint64_t frame, std::string why);

    Engine& engine_;
    const Recording& recording_;
    std::size_t next_ = 0;
    std::size_t checksCompared_ = 0;
    std::optional<std::string> divergence_;
    std::uint64_t divergedAt_ = 0;
    bool levelChecked_ = false;
    bool levelChanged_ = false;
};

}  // namespace haul::replay
