/*
 * Plays a recording back in the window with pause, speed and single-step controls, and draws a
 * status bar over the picture. start() builds the player, handle() only changes the playback
 * state, and advance() then steps the player once per window frame as far as the elapsed time
 * allows. verdict_ also marks the end: once stepOne() has filled it, finished() is true and no
 * more frames run, though the bar is still drawn.
 */
#include "runtime/desktop/ReplayPlayback.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runtime/desktop/DesktopGame.h"
#include "runtime/render/FontCache.h"
#include "runtime/render/Painter.h"
#include "runtime/replay/ReplayPlayer.h"
#include "sim/sdk/AdSims.h"

namespace haul {

ReplayPlayback::ReplayPlayback(Engine& engine, replay::Recording recording)
    : engine_(engine), recording_(std::move(recording)) {}

ReplayPlayback::~ReplayPlayback() = default;

void ReplayPlayback::start() {
    // A runner's recording plays with the runner's ad simulation, a window's with the window's.
    if (recording_.host == "sim") sdk::install();
    player_ = std::make_unique<replay::ReplayPlayer>(engine_, recording_);
}

std::size_t ReplayPlayback::frame() const { return player_ ? player_->frame() : 0; }
bool ReplayPlayback::finished() const { return !verdict_.empty(); }

// Returns true for all key, mouse and finger events, including those without a function here, so
// the caller can keep them from the game being replayed. Others, such as window events, return
// false.
bool ReplayPlayback::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // Key repeats are swallowed, or holding space would switch the pause on and off.
            if (e.key.repeat) return true;
            switch (e.key.keysym.sym) {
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
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default: return false;
    }
}

// Needs start() to have been called. Playback ends at the last frame or at the first divergence,
// whichever comes first, and the verdict is printed once because advance() stops stepping
// afterwards.
void ReplayPlayback::stepOne() {
    player_->step();
    if (player_->done() || player_->divergence()) {
        replay::ReplayPlayer::Verdict v = player_->verify();
        verdict_ = v.match ? "matches the recording" : v.message;
        std::printf("haul replay: %s: %s\n", recording_.label.c_str(), verdict_.c_str());
        std::fflush(stdout);
    }
}

// due_ is recorded time owed but not yet played. At a speed of 2, 0.05 real seconds add 0.1; with
// recorded frames of 0.04 seconds, two are played and 0.02 is carried over to the next call.
void ReplayPlayback::advance(double realSeconds, Canvas& canvas, FontCache& fonts) {
    if (player_ && !finished()) {
        if (paused_) {
            if (stepRequested_) stepOne();
            // Drops any time owed, so resuming starts afresh instead of catching up.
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
    // A step request lasts for one call, so one made just before resuming cannot fire at a later
    // pause.
    stepRequested_ = false;

    Painter p(canvas);
    // Sizes follow a canvas 1280 wide: there the text is 18 high and the bar 28.8. At 640 the text
    // would be 9, so the floor of 10 applies and the bar is 16.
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
    s += "   space pause, arrows speed";
    return s;
}

int runReplayWindow(const std::filesystem::path& assets, const std::filesystem::path& dataDir,
                    const std::filesystem::path& file) {
    DesktopOptions options;
    options.assetDir = assets;
    options.dataDir = dataDir;  // for captures; the store stays in memory
    options.replay = file;
    // An empty variable counts as not set.
    if (const char* script = std::getenv("HAUL_PLAY_SCRIPT"); script && *script) options.script = script;
    DesktopGame game(std::move(options));
    return game.run();
}

}  // namespace haul
