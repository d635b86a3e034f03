#pragma once
// The game as the benchmarks run it: the real engine, in this process, headless, set up as
// the runner sets it up (recorded services and audio, scripted HTTP, simulated ad SDKs), on a
// store in a temporary data directory of its own.
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/Engine.h"
#include "host/headless/Runner.h"
#include "support/TempDir.h"

namespace haul::bench {

inline constexpr double kFrameSeconds = 1.0 / 60;
/// The level indices of a gameplay scene (its selection screen offers 0 to 19; 20 is the
/// showcase's next level after 19).
inline constexpr int kLevelCount = 21;

class HeadlessGame {
public:
    /// assetDir: the game's assets, or a tree made by ScaledAssets.
    explicit HeadlessGame(const std::filesystem::path& assetDir = defaultAssets());
    ~HeadlessGame();

    Engine& engine() { return runner_->engine(); }

    /// What starting a level took, in milliseconds.
    struct StartTimes {
        double load = 0;    // the scene built from its files
        double frames = 0;  // its first two frames: the controller, then the level, start
    };
    /// The challenge-mode gameplay scene with the level of this index, run to the frame at
    /// which the level's own components have started, the accelerator held down.
    StartTimes startLevel(int index);

    static std::filesystem::path defaultAssets();

private:
    TempDir data_;
    std::unique_ptr<Runner> runner_;
};

/// An asset tree that is the game's own, except that the gameplay scenes hold `copies`
/// instances of one level, active, each offset far enough from the others that nothing
/// meets: the level's own one (started by the controller) and copies - 1 more. The other
/// levels stay in the scene, inactive, as in the game.
class ScaledAssets {
public:
    ScaledAssets(int level, int copies);
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
};

}  // namespace haul::bench
