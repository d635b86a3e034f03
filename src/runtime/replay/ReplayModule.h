#pragma once
// The engine's replay module: records level attempts and watches them played back.
//
// Recording (record()): every scene the engine starts opens a recording. The scene starts
// from a fresh random seed drawn from the running sequence (Random::reseed), and the recording
// keeps that seed, the saved values of the store as the scene found them and, for each frame,
// what the frame consumed (Frame). After every checkEvery-th frame it keeps one byte of a hash
// of the scene's objects. When the scene ends (replaced, or the engine ends) and the game
// reported an attempt in it (platform/Attempt.h), the attempt's end state is read and the
// recording handed to the host's save function; a scene without an attempt is dropped.
//
// Watching (watch()): the next scene the engine starts is a recorded one: it starts from the
// recording's seed and saved values, and the module keeps the same state checks and end state
// of the replayed frames, for a ReplayPlayer to compare.
//
// Something that changes the game outside its inputs while a recording is open (a test
// driver setting a field) makes it unreplayable: taint() says what, and the host is told
// instead of given the recording.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Handle.h"
#include "runtime/core/Engine.h"
#include "runtime/replay/Recording.h"

namespace haul {
class Button;
}

namespace haul::replay {

/// The build's version, as recordings keep it.
const std::string& buildVersion();

/// A hash of an object's pose (its path, local position and rotation).
std::uint64_t poseHash(const GameObject* object);
/// A hash of the scene's objects (not the persistent ones): names, active flags, enabled
/// flags of components and transforms, with the engine's scaled time and time scale.
std::uint64_t worldHash(const Engine& engine);

/// A player's press of a button, as a driver makes it: told to the engine's modules (so that a
/// recording keeps it, by the button's object path), then run.
void pressButton(Engine& engine, Button& button, DriverEvent::Kind kind);

class ReplayModule : public EngineModule {
public:
    /// A scene whose frames begin no attempt within this many frames is no longer recorded
    /// (a menu left open for hours keeps nothing in memory).
    static constexpr std::size_t kFramesBeforeAttempt = 3600;

    explicit ReplayModule(Engine& engine) : engine_(engine) { frameHooks = kBeginFrame | kEndOfFrame; }
    static ReplayModule& of(Engine& engine);

    struct RecordOptions {
        std::string host;  // "sim" or "play"
        std::function<void(Recording&&)> save;
        /// A recorded attempt that cannot be replayed, and why.
        std::function<void(const std::string& label, const std::string& why)> unreplayable;
        /// Ghosts: the best run kept in a slot (with its path), and keeping a new best there.
        std::function<std::optional<Recording>(const std::string& slot)> loadGhost;
        std::function<void(const std::string& slot, Recording&&)> saveGhost;
    };
    void record(RecordOptions options);
    bool recording() const { return bool(options_.save); }
    /// Whether a recording is open (a scene started while recording).
    bool open() const { return bool(open_); }
    void taint(std::string why);
    /// Whether attempts with a ghost slot show the slot's ghost: on from the next attempt, off
    /// at once (a ghost on screen goes).
    void setGhosts(bool on);
    bool ghosts() const { return ghosts_; }
    /// The name of the scene object that draws a ghost: no game object, and left out of the
    /// world hash.
    static constexpr const char* kGhostName = "ReplayGhost";

    /// The attempt recorded so far, ended now (between frames), as a recording of its own: for
    /// watching it again before its scene ends. Nullopt without a replayable attempt.
    std::optional<Recording> snapshot() const;

    /// The result of watching a recording.
    struct Watched {
        std::vector<std::uint8_t> checks;
        std::uint64_t frames = 0;  // frames fed since the scene started
        std::optional<EndState> end;
        std::uint64_t endedAtFrame = 0;
    };
    /// The next scene started is the recording's.
    void watch(const Recording& recording);
    /// Ends watching now (after the last frame), reading the end state if not yet read.
    void finishWatching();
    const Watched& watched() const { return watched_; }

    void beginFrame(double seconds) override;
    void endOfFrame() override;
    void sceneEnding() override;
    void sceneStarting(std::string_view name) override;
    void driverEvent(const DriverEvent& event) override;

private:
    EndState endState(bool inFrame) const;
    Frame frameNow(double seconds);
    void followSubject();
    void showGhost();

    Engine& engine_;
    RecordOptions options_;
    std::optional<Recording> open_;
    std::string taint_;
    std::vector<DriverEvent> pending_;
    bool inFrame_ = false;

    double sceneStart_ = 0;
    bool subjectSought_ = false;
    Ref<GameObject> subject_;
    bool ghosts_ = true;
    bool ghostSought_ = false;
    std::vector<Pose> ghostPath_;
    std::size_t ghostAt_ = 0;
    Ref<GameObject> ghost_;

    const Recording* toWatch_ = nullptr;
    bool watching_ = false;
    std::uint16_t watchEvery_ = 1;
    Watched watched_;
};

}  // namespace haul::replay
