#pragma once
// `haul play`: the window, the engine and everything the engine is given on the desktop (the
// libcurl HTTP client, sound, the desktop's application services, the simulated ad SDKs with
// the play settings; no Java bridge), and the game loop. Each pass of the loop takes the
// window's events, runs one engine frame with the real time that has passed (the engine steps
// physics by its own fixed 0.02 s), draws it and presents it; vsync paces the loop, or the
// display's refresh rate where presenting does not wait. The game's cursor lock and
// never-sleep setting apply to the window. A play script's steps run before the frame and the
// events they make reach that same frame; while the script drives (drive_to), a pass longer
// than PlayScript::kSteerEvery runs as several frames, the script steering before each and
// only the last drawn.
//
// Desktop play on top (DesktopLoop.cpp): the settings of DesktopConfig (window place,
// fullscreen, volumes, key bindings) are read at start and written when they change; F11 and
// Alt+Enter toggle borderless fullscreen; a frame is presented only when its picture changed,
// and a screen that stays the same is drawn less often; while the window has lost focus or is
// minimised during a level, the engine's clock stands still (no frames run, sound pauses)
// behind a "Paused" overlay, without touching the game's own pause; the focus ring, the
// control prompts and the options screen are drawn over the scene.
//
// Frame times are rounded to whole replay ticks, and every level attempt is recorded into the
// data folder's replays/ (docs/replays.md); G turns the easy mode's ghosts off and on;
// an attempt with a result offers "Watch replay", which plays the attempt in this window on an
// engine of its own (ReplayStage.h) while the game's stands still and silent, and gives the
// game back as it was when the player closes it.
//
// What the store reports to the player (its error-log lines, "Prefs: ...": a damaged file
// moved aside and what came over from it, progress that cannot be saved) shows in a panel over
// the game, each line once, until a key, a click or a gamepad button dismisses it (that press
// goes no further).
#include <chrono>
#include <filesystem>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/render/Canvas.h"
#include "runtime/replay/Recording.h"
#include "host/headless/Recorder.h"

union SDL_Event;

namespace haul {

class DataFolderLock;
class Engine;
class Host;
class DesktopApp;
class SdlAudioDevice;
class HttpClient;
class Window;
class InputMapper;
class PlayScript;
class SceneRenderer;
class UiPainter;
class OptionsScreen;
struct DesktopConfig;
class LogSink;
class ReplayPlayback;
class ReplayStage;
class WatchReplayOffer;

struct DesktopOptions {
    std::filesystem::path assetDir;
    std::filesystem::path dataDir;
    bool devTools = false;
    std::string firstScene = "Splash";
    int width = 1280, height = 720;
    /// A play script for tests (see PlayScript.h); empty for none.
    std::filesystem::path script;
    /// Where the desktop settings file lives (XDG_CONFIG_HOME); empty for the user's.
    std::filesystem::path configHome;
    /// Gets every log line (the game's log file); without one the lines go to stderr.
    LogSink* log = nullptr;
    /// A recording to play back in place of the player (ReplayPlayback.h); empty to play.
    std::filesystem::path replay;
    /// The simulated ads show as they are (`--demo-ads`); else only the rewarded videos the
    /// player asks for, unless the Options switch says otherwise.
    bool demoAds = false;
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
    /// run() in two halves, for a host that owns the loop (the browser calls step() once per
    /// animation frame): start() opens everything and loads the first scene, -1 when the game
    /// is under way, else the status run() would return; step() is one pass of the loop,
    /// false once the game has ended, with `waitSeconds` the time to wait before the next.
    int start();
    bool step(double& waitSeconds);
    /// The status once step() has returned false (the play script's failure status, or 0).
    int finish();

    /// The longest real time one frame may account for (after a stall, a dragged window).
    static constexpr double kMaxFrameSeconds = 0.25;
    /// Entries each recorded list may hold before play empties it (nothing reads them in play;
    /// the log goes to stderr).
    static constexpr std::size_t kMaxRecorded = 10000;

    /// Frames in a row with the same picture before the loop draws less often.
    static constexpr int kIdleAfterFrames = 30;
    /// While idle, one drawing in this many frames, and the frames at this rate.
    static constexpr int kIdleDrawEvery = 3;
    static constexpr int kIdleFramesPerSecond = 30;

private:
    void frame(double seconds);
    /// Plays a recording in the window over the game (Watch replay); false when it cannot.
    bool watchReplay(const std::filesystem::path& file);
    void closeReplay();
    /// The engine on screen: the replay's while one is watched.
    Engine& shownEngine();
    // DesktopLoop.cpp
    bool openWindow(std::string& error);
    void applyConfig();
    void saveConfig();
    bool desktopEvent(const SDL_Event& e);
    void loop();
    /// Takes the window's events waiting in the queue; true when there were any.
    bool takeEvents();
    /// The play script's steps that are due, and the events they made; true when there were any.
    bool stepScript();
    bool wantsFreeze() const;
    void setFrozen(bool frozen);
    void drawOverlay(UiPainter& ui);
    void draw();
    bool presentIfChanged();
    /// G: easy-mode ghosts on or off, kept in the replay folder; a notice says which for a
    /// moment.
    void toggleGhosts();
    /// A short notice over the game for a moment (the ghosts switch, a link that cannot open).
    void showNotice(std::string text, int milliseconds);
    /// Takes the store's error lines recorded since the last call into the notice panel.
    void collectStoreNotices();
    void drawStoreNotices(UiPainter& ui);

    DesktopOptions options_;
    std::unique_ptr<DataFolderLock> lock_;  // held while the game runs
    std::unique_ptr<SdlAudioDevice> audio_;
    std::unique_ptr<HttpClient> http_;
    Recorder recorder_{kMaxRecorded};
    std::unique_ptr<Host> host_;
    Engine* engine_ = nullptr;  // host_'s
    std::unique_ptr<DesktopApp> app_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<InputMapper> input_;
    std::unique_ptr<PlayScript> script_;
    std::unique_ptr<ReplayStage> stage_;  // before playback_, which plays on its engine
    std::unique_ptr<ReplayPlayback> playback_;
    std::unique_ptr<WatchReplayOffer> watchOffer_;
    std::string ghostNotice_;
    std::uint64_t ghostNoticeUntil_ = 0;  // SDL ticks
    replay::FrameClock frameClock_;
    std::chrono::steady_clock::time_point last_;  // when the last frame ran
    int refresh_ = 60;
    std::uint64_t frames_ = 0;
    SceneRenderer* renderer_ = nullptr;
    Canvas canvas_{1280, 720};  // drawn into; swapped with shown_ when presented
    bool cursorLocked_ = false;
    int sleepTimeout_ = 0;

    std::unique_ptr<DesktopConfig> config_;
    std::filesystem::path configFile_;
    std::unique_ptr<OptionsScreen> optionsScreen_;
    Canvas shown_{1, 1};  // the picture last presented
    bool mustPresent_ = true;
    int sameFrames_ = 0;
    bool focusLost_ = false, minimised_ = false, frozen_ = false;
    bool running_ = true;
    std::vector<std::string> storeNotices_;  // shown until dismissed
    std::size_t errorsSeen_ = 0;             // entries of recorder_.errors already looked at
};

}  // namespace haul
