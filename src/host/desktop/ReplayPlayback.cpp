#include "host/desktop/ReplayPlayback.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/desktop/DesktopGame.h"
#include "runtime/render/FontCache.h"
#include "runtime/render/Painter.h"
#include "runtime/replay/ReplayPlayer.h"
#include "host/standins/ads/AdSims.h"

namespace haul {

ReplayPlayback::ReplayPlayback(Engine& engine, replay::Recording recording, const WorldView* world)
    : engine_(engine), recording_(std::move(recording)), world_(world) {}

std::optional<WorldView::Camera> ReplayPlayback::camera() const { return free_; }

void ReplayPlayback::moveCamera(double realSeconds) {
    if (!free_) return;
    // A screen height a second, in the camera's own frame; zoom doubles a second.
    const float step = float(realSeconds) * free_->viewHeight;
    const float rad = free_->angle * 3.14159265f / 180;
    const float ux = -std::sin(rad), uy = std::cos(rad);  // the screen's up, in the world
    const float rx = uy, ry = -ux;
    const float fwd = float(w_) - float(s_), side = float(d_) - float(a_);
    free_->centre.x += (ux * fwd + rx * side) * step;
    free_->centre.y += (uy * fwd + ry * side) * step;
    if (in_ != out_) free_->viewHeight *= float(std::pow(2.0, (out_ ? 1 : -1) * realSeconds));
    free_->viewHeight = std::clamp(free_->viewHeight, 8.0f, 400.0f);
}

ReplayPlayback::~ReplayPlayback() = default;

void ReplayPlayback::start() {
    // A runner's recording plays with the runner's ad simulation, a window's with the window's.
    if (recording_.host == "sim") sdk::install();
    player_ = std::make_unique<replay::ReplayPlayer>(engine_, recording_);
}

std::size_t ReplayPlayback::frame() const { return player_ ? player_->frame() : 0; }
bool ReplayPlayback::finished() const { return !verdict_.empty(); }

bool ReplayPlayback::handle(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const bool down = e.type == SDL_KEYDOWN;
        switch (e.key.keysym.sym) {
            case SDLK_w: w_ = down; break;
            case SDLK_a: a_ = down; break;
            case SDLK_s: s_ = down; break;
            case SDLK_d: d_ = down; break;
            case SDLK_q: out_ = down; break;
            case SDLK_e: in_ = down; break;
            default: break;
        }
    }
    switch (e.type) {
        case SDL_MOUSEWHEEL:
            if (free_) free_->viewHeight = std::clamp(free_->viewHeight * (e.wheel.y > 0 ? 0.8f : 1.25f), 8.0f, 400.0f);
            cameraChanged_ = true;
            return true;
        case SDL_KEYDOWN:
            if (e.key.repeat) return true;
            switch (e.key.keysym.sym) {
                case SDLK_c:
                    if (free_) free_.reset();
                    else free_ = world_ ? world_->camera() : WorldView::Camera{};
                    cameraChanged_ = true;
                    break;
                case SDLK_SPACE: paused_ = !paused_; break;
                case SDLK_UP:
                case SDLK_RIGHT:
                    if (speedIndex_ + 1 < std::size(kSpeeds)) ++speedIndex_;
                    break;
                case SDLK_DOWN:
                case SDLK_LEFT:
                    if (speedIndex_ > 0) --speedIndex_;
                    break;
                case SDLK_PERIOD:
                    if (paused_) stepRequested_ = true;
                    break;
                default: break;
            }
            return true;
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default: return false;
    }
}

void ReplayPlayback::stepOne() {
    player_->step();
    if (player_->done() || player_->divergence()) {
        replay::ReplayPlayer::Verdict v = player_->verify();
        verdict_ = v.match ? "matches the recording" : v.message;
        std::printf("haul replay: %s: %s\n", recording_.label.c_str(), verdict_.c_str());
        std::fflush(stdout);
    }
}

void ReplayPlayback::advance(double realSeconds, Canvas& canvas, FontCache& fonts) {
    moveCamera(realSeconds);
    if (player_ && !finished()) {
        if (paused_) {
            if (stepRequested_) stepOne();
            due_ = 0;
        } else {
            due_ += realSeconds * speed();
            // At most a quarter second of recorded frames per window frame, so a slow machine
            // plays slower instead of stalling.
            for (int n = 0; n < 8 * 15 && !finished(); ++n) {
                const double next = recording_.frames[player_->frame()].seconds;
                if (due_ < next) break;
                due_ -= next;
                stepOne();
            }
        }
    }
    stepRequested_ = false;
    // Paused or played through, the picture is drawn again only for a camera that moves.
    if (free_ && (paused_ || finished()) && (w_ || a_ || s_ || d_ || in_ || out_ || cameraChanged_) && engine_.drawHook)
        engine_.drawHook(engine_);
    cameraChanged_ = false;

    Painter p(canvas);
    const float scale = float(canvas.width()) / 1280.0f;
    const int size = std::max(10, int(18 * scale));
    const float barH = float(size) * 1.6f;
    p.fillRect({0, 0, float(canvas.width()), barH}, {0, 0, 0, 0.7f});
    const Mask& text = fonts.line(status(), size, true);
    p.drawMask(text, int(10 * scale), int((barH - float(text.height)) / 2), {1, 1, 1, 1});
}

std::string ReplayPlayback::status() const {
    char speed[16];
    std::snprintf(speed, sizeof speed, "x%g", this->speed());
    std::string s = "Replay: " + recording_.label + "   frame " + std::to_string(frame()) + " / " +
                    std::to_string(recording_.frames.size()) + "   " + speed;
    if (finished()) s += "   ended: " + verdict_;
    else if (paused_) s += "   paused (. steps)";
    s += free_ ? "   free camera (WASD, Q/E; C back)" : "   space pause, arrows speed, C camera";
    return s;
}

int runReplayWindow(const std::filesystem::path& assets, const std::filesystem::path& dataDir,
                    const std::filesystem::path& file) {
    DesktopOptions options;
    options.assetDir = assets;
    options.dataDir = dataDir;  // for captures; the store stays in memory
    options.replay = file;
    if (const char* script = std::getenv("HAUL_PLAY_SCRIPT"); script && *script) options.script = script;
    DesktopGame game(std::move(options));
    return game.run();
}

}  // namespace haul
