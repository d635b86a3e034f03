/*
 * Brings up desktop play in dependency order, runs single frames of it and tears it down again.
 * start() builds the window, services, engine and input. frame() then moves either the game or a
 * recording forward and carries the game's cursor and sleep requests over to SDL. Two setups share
 * the playback_ member: a recording given at launch plays on the main engine, while one opened
 * from the game plays on the engine of stage_, and whether stage_ is set tells them apart. The
 * loop, drawing and settings methods it calls are defined elsewhere in the class.
 */
#include "host/desktop/DesktopGame.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/Session.h"
#include "platform/Application.h"
#include "platform/JavaBridge.h"
#include "platform/Net.h"
#ifdef __EMSCRIPTEN__
#include "runtime/net/WebHttpClient.h"
#else
#include "runtime/net/CurlHttpClient.h"
#endif
#include "runtime/core/Engine.h"
#include "runtime/core/Host.h"
#include "host/desktop/DesktopApp.h"
#include "host/desktop/DesktopConfig.h"
#include "host/desktop/OptionsScreen.h"
#include "runtime/store/DataFolderLock.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/PlayScript.h"
#include "host/desktop/ReplayPlayback.h"
#include "host/desktop/ReplayStage.h"
#include "runtime/replay/ReplayPlayer.h"
#include "host/desktop/SdlAudioDevice.h"
#include "host/desktop/WatchReplayOffer.h"
#include "host/desktop/UrlOpener.h"
#include "host/desktop/Window.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/replay/ReplayFolder.h"
#include "runtime/replay/ReplayModule.h"
#include "host/standins/ads/AdSims.h"

namespace haul {

DesktopGame::DesktopGame(DesktopOptions options) : options_(std::move(options)) {}

// Resets the members by hand because their own destructors would run after this body, and so after
// SDL_Quit(). engine_ is null when start() stopped early, hence the check. The draw hook captures
// this object, so it is cleared before the parts that drawing uses disappear. lock_ is not reset
// here: it goes with the members afterwards, so the data folder stays held until the host has
// closed.
DesktopGame::~DesktopGame() {
    // The engine goes first, while the services its components' teardown may call still stand.
    if (engine_) engine_->drawHook = nullptr;
    script_.reset();
    // The playback holds a reference to the stage's engine, so it goes before the stage.
    playback_.reset();
    stage_.reset();
    watchOffer_.reset();
    optionsScreen_.reset();
    input_.reset();
    host_.reset();
    sdk::uninstall();
    app_.reset();
    http_.reset();
    audio_.reset();
    window_.reset();
    SDL_Quit();
}

int DesktopGame::run() {
    // start() returns -1 when play can begin, so 0 or above is an exit status. In that case the
    // loop and finish() are skipped and no settings are saved.
    if (const int status = start(); status >= 0) return status;
    loop();
    return finish();
}

int DesktopGame::finish() {
    saveConfig();
    return script_ && script_->failed() ? PlayScript::kFailureStatus : 0;
}

// Each step relies on earlier ones, and a failure returns at once, leaving the destructor to
// release whatever was built. Status 2 means the script or recording could not be read or set up;
// 1 means the folder, the window or the first scene failed.
int DesktopGame::start() {
    if (!options_.script.empty()) {
        try {
            // The result is dropped, since this call is just a check; the script that runs is
            // built further down, once the engine, window and renderer exist.
            PlayScript::read(options_.script);  // a bad script stops here, before any window opens
        } catch (const std::exception& e) {
            std::fprintf(stderr, "haul play: %s\n", e.what());
            return 2;
        }
    }
    std::string error;
    // Watching a replay writes no store, so it runs beside the game that plays on the folder
    // (the results panel's "Watch replay" opens it from there).
    if (options_.replay.empty() && !(lock_ = DataFolderLock::acquire(options_.dataDir, error))) {
        std::fprintf(stderr, "haul play: %s\n", error.c_str());
        return 1;
    }
    if (!openWindow(error)) {
        std::fprintf(stderr,
                     "haul play: cannot open a window (%s). Without a display, bin/play runs a headless tour.\n",
                     error.c_str());
        return 1;
    }
    std::filesystem::create_directories(options_.dataDir);
    audio_ = std::make_unique<SdlAudioDevice>(options_.assetDir / "sounds");
    audio_->open();
#ifdef __EMSCRIPTEN__
    http_ = std::make_unique<WebHttpClient>();
#else
    http_ = std::make_unique<CurlHttpClient>();
#endif
    // A replay plays on a store in memory: watching writes nothing to the player's progress.
    const auto prefs = options_.replay.empty() ? options_.dataDir / "prefs.db" : std::filesystem::path();
    // Log lines are echoed only when no sink was supplied.
    host_ = std::make_unique<Host>(EngineConfig{options_.assetDir, options_.dataDir, prefs,
                                                /*echoLog=*/options_.log == nullptr, options_.log},
                                   &recorder_);
    engine_ = &host_->engine();
    app_ = std::make_unique<DesktopApp>(*engine_, options_.dataDir);
    host_->start({app_.get(), audio_.get(), http_.get(), nullptr}, {options_.assetDir});
    Session::setDevTools(options_.devTools);
    // Either the launch option or the saved setting is enough to turn the demo ads on. config_ is
    // dereferenced here, so openWindow() must have succeeded first.
    sdk::installForPlay(*engine_, options_.demoAds || config_->demoAds);
    if (!options_.replay.empty()) {
        try {
            // renderer_ is still null at this point, so the world is fetched through forAssets().
            // The lambda looks up window_ each time it is called.
            playback_ = std::make_unique<ReplayPlayback>(
                *engine_, replay::readFile(options_.replay), &SceneRenderer::forAssets(options_.assetDir).world(),
                [this](float wx, float wy, float& x, float& y) { return window_->toCanvas(wx, wy, x, y); });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "haul replay: %s\n", e.what());
            return 2;
        }
    } else {
        replay::recordInto(*engine_, replay::ReplayFolder::of(options_.dataDir), "play");
        watchOffer_ = std::make_unique<WatchReplayOffer>(
            *engine_, options_.dataDir,
            [this](float wx, float wy, float& x, float& y) { return window_->toCanvas(wx, wy, x, y); },
            [this](const std::filesystem::path& file) { return watchReplay(file); });
    }

    renderer_ = &SceneRenderer::forAssets(options_.assetDir);
    // The mapper takes references to the engine, renderer and window, so all three must exist by
    // now and outlive it.
    input_ = std::make_unique<InputMapper>(*engine_, *renderer_, *window_);
    applyConfig();
    engine_->drawHook = [this](Engine&) { draw(); };
    if (!options_.script.empty()) {
        try {
            script_ = std::make_unique<PlayScript>(options_.script, *engine_, *window_, *renderer_);
            script_->focusedButton = [this] { return input_->focused(); };
            script_->recorder = &recorder_;
            script_->setPicture(&shown_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "haul play: %s\n", e.what());
            return 2;
        }
    }
    try {
        if (playback_) playback_->start();
        else engine_->loadSceneNow(options_.firstScene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul play: %s\n", e.what());
        return 1;
    }
    // Takes 30 as the floor: a reported rate of 0 gives 30, while 144 stays 144.
    refresh_ = std::max(30, window_->refreshRate());
    // The clock starts after the scene has loaded, so loading time is not counted as play.
    last_ = std::chrono::steady_clock::now();
    frames_ = 0;
    return -1;
}

// The current state is read from the replay folder on each call instead of being cached here.
void DesktopGame::toggleGhosts() {
    const auto folder = replay::ReplayFolder::of(options_.dataDir);
    const bool on = !replay::ghostsShown(folder);
    if (!replay::setGhostsShown(*engine_, folder, on))
        std::fprintf(stderr, "haul: the ghost setting cannot be saved\n");
    std::fprintf(stderr, "haul: ghosts %s\n", on ? "on from the next attempt on" : "off");
    showNotice(on ? "Ghosts on from the next attempt (G)" : "Ghosts off (G)", 2500);
}

// There is one notice slot, so a new text replaces the one showing and restarts its time. Called
// at tick 10000 with 2500, it lasts until tick 12500. Setting mustPresent_ requests a present even
// if the picture would otherwise count as unchanged.
void DesktopGame::showNotice(std::string text, int milliseconds) {
    ghostNotice_ = std::move(text);
    ghostNoticeUntil_ = SDL_GetTicks64() + std::uint64_t(milliseconds);
    mustPresent_ = true;
}

Engine& DesktopGame::shownEngine() { return stage_ ? stage_->engine() : *engine_; }

// Reads and checks the recording before touching the running game, so a bad file returns false
// with sound and input as they were. After that the game is silenced, and a failure has to go
// through closeReplay() to undo it.
bool DesktopGame::watchReplay(const std::filesystem::path& file) {
    replay::Recording recording;
    try {
        recording = replay::readFile(file);
        replay::checkChannels(recording);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul: %s\n", e.what());
        return false;
    }
    // Lets go of held input first, so that a key released during the replay does not stay pressed
    // in the game.
    input_->releaseAll();
    if (audio_) audio_->pauseAll(true);  // the game's sounds wait where they are
    engine_->log("desktop: watching the replay of " + recording.label);
    try {
        // The stage comes first because the playback runs on its engine, and it must read
        // recording.host before the recording is moved away below.
        stage_ =
            std::make_unique<ReplayStage>(options_.assetDir, options_.dataDir, options_.log,
                                          HostServices{app_.get(), audio_.get(), http_.get(), nullptr}, recording.host);
        playback_ = std::make_unique<ReplayPlayback>(
            stage_->engine(), std::move(recording), &renderer_->world(),
            [this](float wx, float wy, float& x, float& y) { return window_->toCanvas(wx, wy, x, y); });
        playback_->start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul: the replay cannot be played: %s\n", e.what());
        // Also works when construction threw halfway: resetting a null pointer does nothing, and
        // the sound resumes.
        closeReplay();
        return false;
    }
    mustPresent_ = true;
    return true;
}

// Drops the playback before the stage whose engine it uses, then hands sound and screen back to
// the game. engine_ was never replaced, so the game continues from where it stood.
void DesktopGame::closeReplay() {
    playback_.reset();
    stage_.reset();
    if (audio_) audio_->pauseAll(false);
    engine_->log("desktop: back from the replay");
    mustPresent_ = true;
    // Restarts the frame clock so that time spent before this point is not charged to the game's
    // next frame.
    last_ = std::chrono::steady_clock::now();
}

void DesktopGame::frame(double seconds) {
    // A link the system could not open: the player is told, for a moment.
    for (const std::string& failure : sdk::UrlOpener::takeFailures()) showNotice(failure, 4000);
    // While a playback exists the main engine gets no runFrame() from here, which is what holds
    // the game still behind a watched replay.
    if (playback_) playback_->advance(seconds, canvas_, renderer_->fonts());
    else engine_->runFrame(seconds);
    if (playback_ && playback_->closeRequested()) {
        // Back to the screen the replay came from; `haul replay FILE` has none, and ends.
        if (stage_) closeReplay();
        else running_ = false;
        // Leaves early because the playback has just been destroyed or the loop is about to end;
        // the remaining steps wait for a later frame.
        return;
    }
    // Not updated while a stage is open, so a second replay cannot be started from here on top of
    // the first.
    if (watchOffer_ && !stage_) watchOffer_->update();
    // What the game asked of the screen this frame: the cursor lock and the screen saver.
    if (app_->cursorLocked != cursorLocked_) {
        cursorLocked_ = app_->cursorLocked;
        SDL_SetRelativeMouseMode(cursorLocked_ ? SDL_TRUE : SDL_FALSE);
    }
    if (app_->sleepTimeout != sleepTimeout_) {
        sleepTimeout_ = app_->sleepTimeout;
        if (sleepTimeout_ == Screen::NeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}

}  // namespace haul
