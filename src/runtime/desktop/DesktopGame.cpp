/*
 * Runs the game on the desktop: run() opens the window, builds the services and the engine,
 * registers them where the game looks them up, then loops until something asks to quit. Each pass
 * hands SDL events to playback, the replay offer or the input mapper, steps the play script, and
 * passes a capped time step to frame(). The engine's draw hook renders into canvas_, which frame()
 * then presents. A run either plays back a recording or plays and records, so playback_ and
 * watchOffer_ are not both set. The destructor undoes the setup in a fixed order.
 */
#include "runtime/desktop/DesktopGame.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/Session.h"
#include "platform/Application.h"
#include "platform/JavaBridge.h"
#include "platform/Net.h"
#include "runtime/net/CurlHttpClient.h"
#include "runtime/core/Engine.h"
#include "runtime/desktop/DesktopApp.h"
#include "runtime/desktop/InputMapper.h"
#include "runtime/desktop/PlayScript.h"
#include "runtime/desktop/ReplayPlayback.h"
#include "runtime/desktop/SdlAudioDevice.h"
#include "runtime/desktop/WatchReplayOffer.h"
#include "runtime/desktop/Window.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/replay/ReplayFolder.h"
#include "runtime/replay/ReplayModule.h"
#include "sim/sdk/AdSims.h"

namespace haul {

DesktopGame::DesktopGame(DesktopOptions options) : options_(std::move(options)) {}

DesktopGame::~DesktopGame() {
    // The engine goes first, while the services its components' teardown may call still stand.
    if (engine_) engine_->drawHook = nullptr;
    // The script, playback, offer and input mapper were all built with a reference to the engine,
    // so they go before it.
    script_.reset();
    playback_.reset();
    watchOffer_.reset();
    input_.reset();
    engine_.reset();
    sdk::uninstall();
    // The global pointers are cleared before the objects behind them are freed, so later lookups
    // cannot reach a destroyed client, device or app.
    Network::setClient(nullptr);
    setAudioDevice(nullptr);
    setAppServices(nullptr);
    app_.reset();
    http_.reset();
    audio_.reset();
    // Reset by hand because members are destroyed only after this body ends, which would be after
    // SDL_Quit.
    window_.reset();
    SDL_Quit();
}

int DesktopGame::run() {
    if (!options_.script.empty()) {
        try {
            // The result is dropped: this pass only checks the script. It is read again below,
            // once the engine, window and renderer it needs exist.
            PlayScript::read(options_.script);  // a bad script stops here, before any window opens
        } catch (const std::exception& e) {
            std::fprintf(stderr, "haul play: %s\n", e.what());
            return 2;
        }
    }
    std::string error;
    window_ = Window::open(options_.width, options_.height, "Haul", error);
    if (!window_) {
        std::fprintf(stderr, "haul play: cannot open a window (%s). Without a display, bin/play runs a headless tour.\n",
                     error.c_str());
        return 1;
    }
    std::filesystem::create_directories(options_.dataDir);
    audio_ = std::make_unique<SdlAudioDevice>(options_.assetDir / "sounds");
    audio_->open();
    http_ = std::make_unique<CurlHttpClient>();
    // A replay plays on a store in memory: watching writes nothing to the player's progress.
    const auto prefs = options_.replay.empty() ? options_.dataDir / "prefs.db" : std::filesystem::path();
    engine_ = std::make_unique<Engine>(EngineConfig{options_.assetDir, options_.dataDir, prefs, /*echoLog=*/true});
    app_ = std::make_unique<DesktopApp>(*engine_, options_.dataDir);
    setAppServices(app_.get());
    setAudioDevice(audio_.get());
    Network::setClient(http_.get());
    Java::setBridge(nullptr);
    Session::start({options_.assetDir});
    Session::setDevTools(options_.devTools);
    sdk::installForPlay(*engine_);
    if (!options_.replay.empty()) {
        try {
            playback_ = std::make_unique<ReplayPlayback>(*engine_, replay::readFile(options_.replay),
                                                         &SceneRenderer::forAssets(options_.assetDir).world());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "haul replay: %s\n", e.what());
            return 2;
        }
    } else {
        replay::recordInto(*engine_, replay::ReplayFolder::of(options_.dataDir), "play");
        watchOffer_ = std::make_unique<WatchReplayOffer>(
            *engine_, options_.dataDir, [this](float wx, float wy, float& x, float& y) { return window_->toCanvas(wx, wy, x, y); });
    }

    renderer_ = &SceneRenderer::forAssets(options_.assetDir);
    input_ = std::make_unique<InputMapper>(*engine_, *renderer_, *window_);
    // The hook captures this and reads input_, playback_ and renderer_, which is why the
    // destructor clears it before releasing them.
    engine_->drawHook = [this](Engine& e) {
        int w = 0, h = 0;
        window_->canvasSize(w, h);
        // The canvas is rebuilt only when the window's drawing size has changed, not on every
        // frame.
        if (canvas_.width() != w || canvas_.height() != h) canvas_ = Canvas(w, h);
        RenderOptions options;
        options.pointer = input_->pointer();
        if (playback_) options.camera = playback_->camera();
        renderer_->render(e, canvas_, options);
    };
    if (!options_.script.empty()) {
        try {
            script_ = std::make_unique<PlayScript>(options_.script, *engine_, *window_, *renderer_);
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

    using Clock = std::chrono::steady_clock;
    // The floor of 30 also guards against a reported rate of 0: 60 Hz gives about 16.7 ms a frame,
    // 0 gives about 33.3 ms.
    const auto minFrame = std::chrono::duration<double>(1.0 / std::max(30, window_->refreshRate()));
    auto last = Clock::now();
    bool running = true;
    while (running) {
        const auto frameStart = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: engine_->notifyFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: engine_->notifyFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: engine_->notifyPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED: engine_->notifyPause(false); break;
                    default: break;
                }
                // Window events reach the input mapper too, but skip playback and the replay
                // offer.
                input_->handle(e);
            } else if ((!playback_ || !playback_->handle(e)) && (!watchOffer_ || !watchOffer_->handle(e))) {
                // Key repeats are ignored, so holding G toggles once.
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_g && !e.key.repeat) toggleGhosts();
                input_->handle(e);
            }
        }
        // Quitting from the window skips the script step and the frame.
        if (!running) break;
        if (script_) script_->step();
        const auto now = Clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        // After a 2 s stall the game advances by about 0.25 s. Since last already holds the
        // present time, the remaining 1.75 s are dropped rather than caught up in later frames.
        frame(frameClock_.next(std::min(seconds, kMaxFrameSeconds)));
        // Checked after the frame, so the one in which the game asks to quit is still presented.
        if (engine_->quitRequested || app_->quitRequested) running = false;
        if (!window_->vsync()) {
            auto spent = Clock::now() - frameStart;
            // With a 16.7 ms minimum, a pass that took 5 ms sleeps about 11.7 ms; one that overran
            // does not sleep.
            if (spent < minFrame) std::this_thread::sleep_for(minFrame - spent);
        }
    }
    return script_ && script_->failed() ? PlayScript::kFailureStatus : 0;
}

void DesktopGame::toggleGhosts() {
    const auto folder = replay::ReplayFolder::of(options_.dataDir);
    // The current setting is asked of the replay folder at each press, so no copy is kept here
    // that could drift from it.
    const bool on = !replay::ghostsShown(folder);
    if (!replay::setGhostsShown(*engine_, folder, on)) std::fprintf(stderr, "haul: the ghost setting cannot be saved\n");
    std::fprintf(stderr, "haul: ghosts %s from the next attempt on\n", on ? "on" : "off");
}

void DesktopGame::frame(double seconds) {
    if (playback_) playback_->advance(seconds, canvas_, renderer_->fonts());
    else engine_->runFrame(seconds);
    if (watchOffer_) {
        watchOffer_->update();
        // Drawn after the engine's frame and before presenting, so the offer lies on top of the
        // game's picture.
        watchOffer_->draw(canvas_, renderer_->fonts());
    }
    window_->present(canvas_);
    // Nothing reads the recorded lists in play (the log goes to stderr); keep them small.
    for (const std::string& name : Recorder::names())
        if (auto* list = engine_->recorder().list(name); list->size() > kMaxRecorded) list->clear();
    // What the game asked of the screen this frame: the cursor lock and the screen saver.
    if (app_->cursorLocked != cursorLocked_) {
        cursorLocked_ = app_->cursorLocked;
        SDL_SetRelativeMouseMode(cursorLocked_ ? SDL_TRUE : SDL_FALSE);
    }
    if (app_->sleepTimeout != sleepTimeout_) {
        sleepTimeout_ = app_->sleepTimeout;
        // Any timeout other than NeverSleep gives the screen saver back to the system.
        if (sleepTimeout_ == Screen::NeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}

}  // namespace haul
