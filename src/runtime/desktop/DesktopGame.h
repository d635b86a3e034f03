#pragma once
// `haul play`: the window, the engine and everything the engine is given on the desktop (the
// libcurl HTTP client, sound, the desktop's application services, the simulated ad SDKs with
// the play settings; no Java bridge), and the game loop. Each pass of the loop takes the
// window's events, runs one engine frame with the real time that has passed (the engine steps
// physics by its own fixed 0.02 s), draws it and presents it; vsync paces the loop, or the
// display's refresh rate where presenting does not wait. The game's cursor lock and
// never-sleep setting apply to the window. Frame times are rounded to whole replay ticks, and
// every level attempt is recorded into the data folder's replays/ (docs/replays.md); G turns
// the easy mode's ghosts off and on; an attempt with a result offers "Watch replay".
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/render/Canvas.h"
#include "runtime/replay/Recording.h"

namespace haul {

class Engine;
class DesktopApp;
class SdlAudioDevice;
class CurlHttpClient;
class Window;
class InputMapper;
class PlayScript;
class SceneRenderer;
class ReplayPlayback;
class WatchReplayOffer;

struct DesktopOptions {
    std::filesystem::path assetDir;
    std::filesystem::path dataDir;
    bool devTools = false;
    std::string firstScene = "Splash";
    int width = 1280, height = 720;
    /// A play script for tests (see PlayScript.h); empty for none.
    std::filesystem::path script;
    /// A recording to play back in place of the player (ReplayPlayback.h); empty to play.
    std::filesystem::path replay;
};

class DesktopGame {
public:
    explicit DesktopGame(DesktopOptions options);
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    /// Opens the window and plays until the player quits: 0, or 1 when there is no display or
    /// the first scene cannot be loaded, or the play script's failure status.
    int run();

    /// The longest real time one frame may account for (after a stall, a dragged window).
    static constexpr double kMaxFrameSeconds = 0.25;
    /// Entries the engine's recorded lists may hold before play drops them.
    static constexpr std::size_t kMaxRecorded = 10000;

private:
    void frame(double seconds);
    /// G: easy-mode ghosts on or off, kept in the replay folder.
    void toggleGhosts();

    DesktopOptions options_;
    std::unique_ptr<SdlAudioDevice> audio_;
    std::unique_ptr<CurlHttpClient> http_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<DesktopApp> app_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<InputMapper> input_;
    std::unique_ptr<PlayScript> script_;
    std::unique_ptr<ReplayPlayback> playback_;
    std::unique_ptr<WatchReplayOffer> watchOffer_;
    replay::FrameClock frameClock_;
    SceneRenderer* renderer_ = nullptr;
    Canvas canvas_{1280, 720};
    bool cursorLocked_ = false;
    int sleepTimeout_ = 0;
};

}  // namespace haul
