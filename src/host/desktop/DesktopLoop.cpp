// The desktop side of DesktopGame: its settings, the window's keys, pausing on focus loss,
// the overlays and the pacing of the loop (see DesktopGame.h).
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "runtime/core/Engine.h"
#include "host/desktop/DesktopApp.h"
#include "host/desktop/DesktopConfig.h"
#include "host/desktop/DesktopGame.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/ReplayPlayback.h"
#include "host/desktop/OptionsScreen.h"
#include "host/desktop/PlayScript.h"
#include "host/desktop/SdlAudioDevice.h"
#include "host/desktop/Window.h"
#include "host/desktop/WatchReplayOffer.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/render/UiPainter.h"
#include "host/standins/ads/AdSims.h"

namespace haul {

namespace {

const Color kRing{1, 0.85f, 0.25f, 1};
const Color kPromptBack{0.05f, 0.06f, 0.08f, 0.75f}, kPromptText{0.92f, 0.94f, 0.97f, 1};

}  // namespace

bool DesktopGame::openWindow(std::string& error) {
    configFile_ =
        DesktopConfig::fileIn(options_.configHome.empty() ? DesktopConfig::configHome() : options_.configHome);
    std::vector<std::string> report;
    config_ = std::make_unique<DesktopConfig>(DesktopConfig::load(configFile_, report));
    for (const std::string& line : report) std::fprintf(stderr, "haul: %s\n", line.c_str());
    Window::Place place{config_->window.width, config_->window.height,     config_->window.x,
                        config_->window.y,     config_->window.fullscreen, /*fit=*/true};
    window_ = Window::open(place, "Haul", error);
    if (!window_) return false;
    // The game's own truck, as the window's icon.
    try {
        window_->setIcon(Canvas::readPng(options_.assetDir / "sprites" / "truck.png"));
    } catch (const std::exception& e) { std::fprintf(stderr, "haul: no window icon (%s)\n", e.what()); }
    optionsScreen_ = std::make_unique<OptionsScreen>(*config_, *window_, [this] {
        applyConfig();
        saveConfig();
    });
    optionsScreen_->demoForced = options_.demoAds;
    return true;
}

void DesktopGame::applyConfig() {
    if (window_) window_->setBalanced(config_->window.balanced);
    if (audio_) audio_->setVolumes(config_->volume.master, config_->volume.music, config_->volume.effects);
    if (input_) {
        input_->setKeys(config_->keys);
        input_->setPad(config_->pad);
    }
    sdk::setDemoFill(options_.demoAds || config_->demoAds);
}

void DesktopGame::saveConfig() {
    if (!config_ || !window_) return;
    Window::Place p = window_->place();
    config_->window.fullscreen = p.fullscreen;
    config_->window.width = p.width;
    config_->window.height = p.height;
    config_->window.x = p.x;
    config_->window.y = p.y;
    std::string error;
    if (!config_->save(configFile_, error)) std::fprintf(stderr, "haul: %s\n", error.c_str());
}

void DesktopGame::collectStoreNotices() {
    const std::vector<std::string>& errors = recorder_.errors;
    if (errors.size() < errorsSeen_) errorsSeen_ = 0;  // the list started again
    for (; errorsSeen_ < errors.size(); ++errorsSeen_) {
        constexpr std::string_view kStore = "Prefs: ";
        const std::string& line = errors[errorsSeen_];
        if (!line.starts_with(kStore)) continue;
        storeNotices_.push_back(line.substr(kStore.size()));
        mustPresent_ = true;
    }
}

void DesktopGame::drawStoreNotices(UiPainter& ui) {
    if (storeNotices_.empty()) return;
    std::string body;
    for (const std::string& line : storeNotices_) body += (body.empty() ? "" : "\n\n") + line;
    const Rect panel{140, 170, 1000, 380};
    ui.fill({0, 0, 1280, 720}, {0, 0, 0, 0.55f});
    ui.fill(panel, {0.08f, 0.09f, 0.12f, 0.96f}, 14);
    ui.border(panel, kRing, 3, 14);
    ui.text({panel.x + 30, panel.y + 22, panel.w - 60, 50}, "Your saved progress", 34, {1, 1, 1, 1}, "left", true);
    ui.text({panel.x + 30, panel.y + 80, panel.w - 60, panel.h - 150}, body, 20, kPromptText, "left", false, true);
    ui.text({panel.x + 30, panel.y + panel.h - 60, panel.w - 60, 40}, "Press any key or click to go on.", 20,
            {0.85f, 0.87f, 0.9f, 1}, "right", false);
}

bool DesktopGame::desktopEvent(const SDL_Event& e) {
    if (!storeNotices_.empty() &&
        (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONDOWN)) {
        storeNotices_.clear();
        mustPresent_ = true;
        return true;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
            window_->setFullscreen(!window_->fullscreen());
            saveConfig();
            mustPresent_ = true;
            return true;
        }
    }
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
            case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: window_->noteWindowed(); break;
            default: break;
        }
        mustPresent_ = true;
    }
    if (frozen_ && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONDOWN))
        return true;  // the game takes nothing while it stands still
    return optionsScreen_->handle(e);
}

bool DesktopGame::wantsFreeze() const {
    return (focusLost_ || minimised_) && engine_->findWithTag("Player") != nullptr;
}

void DesktopGame::setFrozen(bool frozen) {
    if (frozen == frozen_) return;
    frozen_ = frozen;
    if (audio_) audio_->pauseAll(frozen);
    if (frozen) {
        input_->releaseAll();
        engine_->log("desktop: paused while the window is in the background");
    } else {
        engine_->log("desktop: resumed");
    }
    draw();
    mustPresent_ = true;
    presentIfChanged();
}

void DesktopGame::drawOverlay(UiPainter& ui) {
    if (GameObject* f = stage_ ? nullptr : input_->focused())
        if (auto* rt = f->GetComponent<RectTransform>()) {
            Rect r = rt->rect;
            ui.border({r.x - 5, r.y - 5, r.w + 10, r.h + 10}, kRing, 4, std::min(14.0f, r.h / 3 + 5));
        }
    if (!stage_ && !optionsScreen_->isOpen() && input_->lastDevice() != InputMapper::Device::Pointer &&
        input_->focused()) {
        bool pad = input_->lastDevice() == InputMapper::Device::Gamepad;
        // With its own key while "Watch replay" shows, ending left of that button.
        const bool offer = watchOffer_ && watchOffer_->offered();
        const char* prompt =
            pad ? (offer ? "D-pad: move   A: press   B: back   R3: replay" : "D-pad: move    A: press    B: back")
                : (offer ? "Tab / arrows: move   Return: press   Esc: back   V: replay"
                         : "Tab / arrows: move    Return: press    Esc: back");
        Rect box = offer ? Rect{300, 684, 536, 30} : Rect{440, 684, 400, 30};
        ui.fill(box, kPromptBack, 8);
        ui.text(box, prompt, 16, kPromptText, "center", false);
    }
    if (SDL_GetTicks64() < ghostNoticeUntil_) {
        // As wide as its line, between the HUD's top row and the screen's middle.
        const float w = std::clamp(float(ghostNotice_.size()) * 9.5f + 40, 400.0f, 1200.0f);
        Rect box{(1280 - w) / 2, 70, w, 34};
        ui.fill(box, kPromptBack, 8);
        ui.text(box, ghostNotice_, 18, kPromptText, "center", false);
    }
    optionsScreen_->draw(ui);
    drawStoreNotices(ui);
    if (frozen_) {
        ui.fill({0, 0, 1280, 720}, {0, 0, 0, 0.6f});
        ui.text({0, 300, 1280, 80}, "Paused", 64, {1, 1, 1, 1}, "center", true);
        ui.text({0, 380, 1280, 40}, "The game goes on when its window is back in front.", 22, {0.85f, 0.87f, 0.9f, 1},
                "center", false);
    }
}

void DesktopGame::draw() {
    int w = 0, h = 0;
    window_->canvasSize(w, h);
    if (canvas_.width() != w || canvas_.height() != h) canvas_ = Canvas(w, h);
    RenderOptions options;
    // A replay shows no touch controls: nobody drives them.
    if (!playback_) options.pointer = input_->pointer();
    options.hideTouchOnly = playback_ || input_->lastDevice() != InputMapper::Device::Pointer;
    options.safeArea = window_->safeArea();
    options.overlay = [this](UiPainter& ui) { drawOverlay(ui); };
    if (playback_) options.camera = playback_->camera();
    renderer_->render(shownEngine(), canvas_, options);
    if (stage_) return;  // the game's own parts wait under the replay
    if (watchOffer_) watchOffer_->draw(canvas_, renderer_->fonts());
    input_->afterDraw();
}

bool DesktopGame::presentIfChanged() {
    const auto& px = canvas_.rgba();
    const auto& was = shown_.rgba();
    bool same = !mustPresent_ && was.size() == px.size() && shown_.width() == canvas_.width() &&
                std::memcmp(was.data(), px.data(), px.size()) == 0;
    if (same) return false;
    window_->present(canvas_);
    std::swap(canvas_, shown_);  // the next drawing goes over the older picture (it fills it all)
    mustPresent_ = false;
    return true;
}

void DesktopGame::loop() {
    double wait = 0;
    for (;;) {
        const bool more = step(wait);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        if (!more) break;
    }
}

bool DesktopGame::takeEvents() {
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running_ = false;
        any = true;
        if (desktopEvent(e)) continue;
        if (e.type == SDL_WINDOWEVENT) {
            // While a replay plays, the recording's own focus and pause notices are the game's;
            // the window's only freeze the clock (desktopEvent).
            if (!playback_) switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: engine_->notifyFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: engine_->notifyFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: engine_->notifyPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED: engine_->notifyPause(false); break;
                    default: break;
                }
        } else if ((playback_ && playback_->handle(e)) || (watchOffer_ && watchOffer_->handle(e))) {
            continue;
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_g && !e.key.repeat) {
            toggleGhosts();
        }
        input_->handle(e);
    }
    return any;
}

bool DesktopGame::stepScript() {
    if (!script_) return false;
    script_->step();
    // What the step did with the keys and the gamepad reaches the frame that follows it, not
    // the one after: the script decides on the picture it has just seen.
    return takeEvents();
}

bool DesktopGame::step(double& waitSeconds) {
    using Clock = std::chrono::steady_clock;
    waitSeconds = 0;
    if (!running_) return false;
    const auto frameStart = Clock::now();
    bool active = takeEvents();  // anything from the player or the system this pass
    if (!running_) return false;
    collectStoreNotices();
    active |= stepScript();
    if (OptionsScreen::takeOpenRequest()) {
        input_->releaseAll();
        optionsScreen_->open();
    }
    setFrozen(wantsFreeze());
    if (frozen_) {
        // No time passes: no frames, only the picture when the system asks for it.
        if (mustPresent_) {
            window_->present(shown_);
            mustPresent_ = false;
        }
#ifndef __EMSCRIPTEN__
        SDL_WaitEventTimeout(nullptr, 100);  // the browser calls again at its next animation frame
#endif
        last_ = Clock::now();
        return true;
    }
    const auto now = Clock::now();
    double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    if (script_) seconds = script_->frameSeconds(seconds);
    // A script that sets the frames' times has the loop run them back to back (a long session
    // on a fast clock); else the loop keeps to the display's pace.
    const bool paced = !(script_ && script_->setsFrameTimes());
    window_->setVsync(paced);
    seconds = std::min(seconds, kMaxFrameSeconds);
    // A picture that stays the same is drawn a few times a second, not at every frame.
    const bool idle = !active && sameFrames_ >= kIdleAfterFrames;
    const bool drawThisPass = !idle || ++frames_ % kIdleDrawEvery == 0;
    Engine* shown = &shownEngine();  // the replay's while one plays (it may close in this pass)
    auto hook = std::move(shown->drawHook);
    bool drew = false;
    // While the script drives, a long pass is played as several shorter frames, the script
    // steering before each, so that a slow or uneven machine drives as a quick one does; only
    // the last of them is drawn.
    for (double left = seconds; running_;) {
        const bool drives = script_ && script_->driving();
        const int parts = drives ? std::max(1, int(std::ceil(left / PlayScript::kSteerEvery - 1e-6))) : 1;
        const double part = left / parts;
        left -= part;
        const bool last = parts == 1;
        if (last && drawThisPass) shown->drawHook = [this](Engine&) { draw(); };
        else shown->drawHook = nullptr;
        const bool replaying = stage_ != nullptr;
        frame(frameClock_.next(part));
        if (replaying != (stage_ != nullptr)) {
            // The replay opened or closed in that frame: the engine on screen changed.
            drew = true;
            draw();
            shown = &shownEngine();
            hook = std::move(shown->drawHook);
            break;
        }
        drew |= shown->drawHook != nullptr;
        if (last || engine_->quitRequested || app_->quitRequested) break;
        active |= stepScript();
    }
    shown->drawHook = std::move(hook);
    if (drew) sameFrames_ = presentIfChanged() ? 0 : sameFrames_ + 1;
    if (engine_->quitRequested || app_->quitRequested) running_ = false;
    const auto period = std::chrono::duration<double>(1.0 / (idle ? kIdleFramesPerSecond : refresh_));
    if (paced && (!window_->vsync() || !drew || idle)) {
        auto spent = Clock::now() - frameStart;
        if (spent < period) waitSeconds = std::chrono::duration<double>(period - spent).count();
    }
    return running_;
}

}  // namespace haul
