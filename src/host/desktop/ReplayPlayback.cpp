/*
 * Plays a recorded run through the engine and lets a viewer control it. Events arrive through
 * handle, which sets flags, seeks or changes the speed; advance then runs once per window frame,
 * moves the free camera, turns real time into recorded frames through stepOne, and draws the bar.
 * The player is built by start, or by seek when there is none yet, and can only go forwards, so
 * going back means building a new one. The verdict text doubles as the end marker: while it is
 * empty the run goes on.
 */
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
#include "runtime/render/ScreenLayout.h"
#include "runtime/replay/ReplayPlayer.h"
#include "host/standins/ads/AdSims.h"

namespace haul {

// Nothing plays until start or seek builds the player. The engine and the world are kept by
// reference and pointer, so both must outlive this object.
ReplayPlayback::ReplayPlayback(Engine& engine, replay::Recording recording, const WorldView* world, ToCanvas toCanvas)
    : engine_(engine), recording_(std::move(recording)), world_(world), toCanvas_(std::move(toCanvas)) {}

std::optional<WorldView::Camera> ReplayPlayback::camera() const { return free_; }

// Takes real time, not playback time, so the camera moves equally fast at x0.5, at x4 and while
// paused. Distance scales with the view height, which keeps the apparent speed the same at any
// zoom.
void ReplayPlayback::moveCamera(double realSeconds) {
    if (!free_) return;
    // A screen height a second, in the camera's own frame; zoom doubles a second.
    const float step = float(realSeconds) * free_->viewHeight;
    const float rad = free_->angle * 3.14159265f / 180;
    // At angle 0 up is (0, 1) and right is (1, 0); at 90 degrees up is (-1, 0) and right is (0,
    // 1).
    const float ux = -std::sin(rad), uy = std::cos(rad);  // the screen's up, in the world
    const float rx = uy, ry = -ux;
    const float fwd = float(w_) - float(s_), side = float(d_) - float(a_);
    free_->centre.x += (ux * fwd + rx * side) * step;
    free_->centre.y += (uy * fwd + ry * side) * step;
    // A larger view height shows more, so out doubles it and in halves it each second; both keys
    // together cancel. Half a second of out takes 20 to about 28.3.
    if (in_ != out_) free_->viewHeight *= float(std::pow(2.0, (out_ ? 1 : -1) * realSeconds));
    // Applied whether or not a zoom key is held, so a camera taken over from the game is also
    // brought into this range. The lower limit keeps the movement step above from shrinking to
    // nothing.
    free_->viewHeight = std::clamp(free_->viewHeight, 8.0f, 400.0f);
}

// Defined here because the header only declares ReplayPlayer, and the unique_ptr needs the
// complete type to delete it.
ReplayPlayback::~ReplayPlayback() = default;

void ReplayPlayback::start() {
    // A runner's recording plays with the runner's ad simulation, a window's with the window's.
    if (recording_.host == "sim" && sdk::recordsFill()) sdk::install();
    player_ = std::make_unique<replay::ReplayPlayer>(engine_, recording_);
}

// A target ahead is reached by stepping on, one behind by starting over: from frame 300, seek(450)
// takes 150 steps, while seek(120) rebuilds the player and takes 120. The loop also ends early if
// a step brings a verdict. The paused state is left as it was.
void ReplayPlayback::seek(std::size_t target) {
    target = std::min(target, recording_.frames.size());
    auto hook = std::move(engine_.drawHook);  // the frames on the way are not drawn
    if (target < frame() || !player_) {
        // The old player is destroyed before the new one is built, so two never hold the same
        // engine at once. The verdict must be cleared too, or finished() would stop the loop below
        // before its first step.
        player_.reset();
        verdict_.clear();
        player_ = std::make_unique<replay::ReplayPlayer>(engine_, recording_);
    }
    while (frame() < target && !finished()) stepOne();
    engine_.drawHook = std::move(hook);
    // Time still owed belongs to the old position; keeping it would play extra frames right after
    // the jump.
    due_ = 0;
    cameraChanged_ = true;  // draw where it went, paused or not
}

void ReplayPlayback::scrubTo(float x) {
    // Its last hundredth is the end of the run, so that a press at the end plays it through.
    const Rect scrubber = barOn(visible_).scrubber;
    // Clamped, so a drag past either end holds at that end. On a 1280 x 720 screen x = 674 gives
    // (674 - 396) / 556 = 0.5, which is frame 300 of 600.
    const float f = std::clamp((x - scrubber.x) / scrubber.w, 0.0f, 1.0f);
    seek(f >= 0.99f ? recording_.frames.size() : std::size_t(f * float(recording_.frames.size())));
}

void ReplayPlayback::faster(int step) {
    // Signed, so that a step below the slowest speed gives -1 and is refused rather than wrapping
    // round to a huge index.
    const int i = int(speedIndex_) + step;
    if (i >= 0 && i < int(std::size(kSpeeds))) speedIndex_ = std::size_t(i);
}

// The freed camera is a copy taken at this moment, so it stays put when the game's camera moves
// on. Without a world it starts from the default camera.
void ReplayPlayback::toggleCamera() {
    if (free_) free_.reset();
    else free_ = world_ ? world_->camera() : WorldView::Camera{};
    cameraChanged_ = true;
}

ReplayPlayback::Bar ReplayPlayback::barOn(const Rect& v) {
    // All three offsets are 0 on a 1280 x 720 screen. For a visible area from x = -160, 1600 wide,
    // left is -160 and right is 160: the scrubber then starts at 236 and is 876 wide, keeping its
    // gap of 16 to the camera button.
    const float dy = v.y + v.h - 720, left = v.x, right = v.x + v.w - 1280;
    auto moved = [](Rect r, float dx, float dy) { return Rect{r.x + dx, r.y + dy, r.w, r.h}; };
    Bar b;
    b.back = {v.x, kBarTop + dy, v.w, 720 - kBarTop};
    b.play = moved(kPlayButton, left, dy);
    b.speeds = moved(kSpeedButtons, left, dy);
    b.scrubber = {kScrubber.x + left, kScrubber.y + dy, kScrubber.w + right - left, kScrubber.h};
    b.camera = moved(kCameraButton, right, dy);
    b.close = moved(kCloseButton, right, dy);
    return b;
}

// Uses the bar of the last picture drawn, so a press hits what the viewer saw. True means the
// press fell on the bar, even between its controls.
bool ReplayPlayback::press(float x, float y) {
    const Bar bar = barOn(visible_);
    if (!bar.back.contains(x, y)) return false;
    if (bar.play.contains(x, y)) paused_ = !paused_;
    else if (bar.speeds.contains(x, y))
        speedIndex_ = std::min<std::size_t>(std::size(kSpeeds) - 1, std::size_t((x - bar.speeds.x) / 64));
    else if (bar.scrubber.contains(x, y)) {
        // Stays set until the mouse button is released, so a drag goes on scrubbing even when the
        // pointer leaves the bar.
        scrubbing_ = true;
        scrubTo(x);
    } else if (bar.camera.contains(x, y)) toggleCamera();
    else if (bar.close.contains(x, y)) close_ = true;
    return true;
}

std::size_t ReplayPlayback::frame() const { return player_ ? player_->frame() : 0; }
bool ReplayPlayback::finished() const { return !verdict_.empty(); }

bool ReplayPlayback::handle(const SDL_Event& e) {
    // Held keys are tracked before the switch, for press and release alike, and even while the
    // camera is not free: a key already down moves the camera as soon as it is freed.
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
            // The factors are inverses, so a notch in and a notch out cancel: 20 becomes 16, then
            // 20 again.
            if (free_) free_->viewHeight = std::clamp(free_->viewHeight * (e.wheel.y > 0 ? 0.8f : 1.25f), 8.0f, 400.0f);
            cameraChanged_ = true;
            return true;
        case SDL_KEYDOWN:
            // Auto-repeat is swallowed; otherwise holding space or C would flip the pause or the
            // camera over and over.
            if (e.key.repeat) return true;
            switch (e.key.keysym.sym) {
                case SDLK_c: toggleCamera(); break;
                case SDLK_SPACE: paused_ = !paused_; break;
                case SDLK_UP:
                case SDLK_RIGHT: faster(1); break;
                case SDLK_DOWN:
                case SDLK_LEFT: faster(-1); break;
                case SDLK_PERIOD:
                    // Only a request: the next advance plays the frame.
                    if (paused_) stepRequested_ = true;
                    break;
                case SDLK_HOME: seek(0); break;
                case SDLK_END: seek(recording_.frames.size()); break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: close_ = true; break;
                default: break;
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK: close_ = true; break;
                case SDL_CONTROLLER_BUTTON_A:
                case SDL_CONTROLLER_BUTTON_START: paused_ = !paused_; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: faster(1); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: faster(-1); break;
                default: break;
            }
            return true;
        case SDL_MOUSEBUTTONDOWN: {
            float x = 0, y = 0;
            if (e.button.button == SDL_BUTTON_LEFT && toCanvas_ &&
                toCanvas_(float(e.button.x), float(e.button.y), x, y))
                press(x, y);
            return true;
        }
        case SDL_MOUSEMOTION: {
            float x = 0, y = 0;
            if (scrubbing_ && (e.motion.state & SDL_BUTTON_LMASK) && toCanvas_ &&
                toCanvas_(float(e.motion.x), float(e.motion.y), x, y))
                scrubTo(x);
            return true;
        }
        case SDL_MOUSEBUTTONUP: scrubbing_ = false; return true;
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return true;
        // Other events, such as those of the window itself, are left to the caller.
        default: return false;
    }
}

// Needs a player. A divergence ends the playback at that frame just as the last frame does; the
// verdict set here makes finished() true, which stops the loops in seek and advance.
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
    // Stored first, because presses and drags that come before the next picture are measured
    // against it.
    visible_ = ScreenLayout(canvas.width(), canvas.height()).visible();
    moveCamera(realSeconds);
    if (player_ && !finished()) {
        if (paused_) {
            if (stepRequested_) stepOne();
            // Time spent paused is dropped, so resuming does not rush through the frames missed.
            due_ = 0;
        } else {
            // At x2 a window frame of 1/60 s adds 1/30 s, enough for two recorded frames of 1/60
            // s; at x0.5 one such frame plays every second window frame. The remainder carries
            // over, so uneven frame times even out.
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
    // Cleared even when unused, so a step asked for just before resuming does not fire at a later
    // pause.
    stepRequested_ = false;
    // Paused or played through, the picture is drawn again only for a camera that moves.
    if ((paused_ || finished()) && ((free_ && (w_ || a_ || s_ || d_ || in_ || out_)) || cameraChanged_) &&
        engine_.drawHook)
        engine_.drawHook(engine_);
    cameraChanged_ = false;

    drawBar(canvas, fonts);
}

// Lays the controls out with barOn, as press does, so what is drawn and what can be pressed agree.
// Sizes are in canvas units, and k turns them into pixels.
void ReplayPlayback::drawBar(Canvas& canvas, FontCache& fonts) const {
    Painter p(canvas);
    const ScreenLayout layout(canvas.width(), canvas.height());
    const float k = layout.scale;
    const Bar bar = barOn(layout.visible());
    auto label = [&](const Rect& r, const std::string& text, int size, Color c) {
        const Rect px = layout.toPixels(r);
        const Mask& m = fonts.line(text, std::max(8, int(float(size) * k)), true);
        p.drawMask(m, int(px.x + (px.w - float(m.width)) / 2), int(px.y + (px.h - float(m.height)) / 2), c);
    };
    auto box = [&](const Rect& r, float radius, Color c) { p.fillRoundedRect(layout.toPixels(r), radius * k, c); };
    const Color white{1, 1, 1, 1}, back{0.16f, 0.19f, 0.26f, 0.95f}, lit{0.1f, 0.35f, 0.75f, 0.95f};
    // The line at the top of the screen.
    const int size = std::max(10, int(18 * k));
    const float lineH = float(size) * 1.6f;
    p.fillRect({0, 0, float(canvas.width()), lineH}, {0, 0, 0, 0.7f});
    const Mask& text = fonts.line(status(), size, true);
    p.drawMask(text, int(10 * k), int((lineH - float(text.height)) / 2), white);
    // The bar along the bottom.
    p.fillRect(layout.toPixels(bar.back), {0, 0, 0, 0.72f});
    box(bar.play, 8, back);
    label(bar.play, paused_ || finished() ? "Play" : "Pause", 18, white);
    for (std::size_t i = 0; i < std::size(kSpeeds); ++i) {
        // The pitch of 64 must match the division in press; the gap of 4 after each button counts
        // as part of it there.
        const Rect r{bar.speeds.x + float(i) * 64, bar.speeds.y, 60, bar.speeds.h};
        box(r, 8, i == speedIndex_ ? lit : back);
        char t[16];
        std::snprintf(t, sizeof t, "%gx", kSpeeds[i]);
        label(r, t, 17, white);
    }
    const Rect& sc = bar.scrubber;
    box(sc, 10, back);
    const float done = recording_.frames.empty() ? 0 : float(frame()) / float(recording_.frames.size());
    // At least 20 wide, so that the corners of radius 10 fit even at the first frames.
    if (done > 0) box({sc.x, sc.y, std::max(20.0f, sc.w * done), sc.h}, 10, lit);
    // The knob is 14 wide and centred on the current frame: halfway along a 1280 x 720 bar its
    // middle is at 396 + 278 = 674, the point scrubTo maps back to one half.
    box({sc.x + sc.w * done - 7, sc.y - 6, 14, sc.h + 12}, 6, white);
    box(bar.camera, 8, free_ ? lit : back);
    label(bar.camera, free_ ? "Camera: free (C)" : "Free camera (C)", 16, white);
    box(bar.close, 8, {0.62f, 0.2f, 0.2f, 0.95f});
    label(bar.close, "Close (Esc)", 17, white);
}

std::string ReplayPlayback::status() const {
    char speed[16];
    std::snprintf(speed, sizeof speed, "x%g", this->speed());
    std::string s = "Replay: " + recording_.label + "   frame " + std::to_string(frame()) + " / " +
                    std::to_string(recording_.frames.size()) + "   " + speed;
    // Tested before the pause, so the verdict shows even if the replay is also paused.
    if (finished()) s += "   ended: " + verdict_;
    else if (paused_) s += "   paused (. steps)";
    s += free_ ? "   free camera (WASD, Q/E; C back)" : "   space pause, arrows speed, C camera, Esc close";
    return s;
}

int runReplayWindow(const std::filesystem::path& assets, const std::filesystem::path& dataDir,
                    const std::filesystem::path& file) {
    DesktopOptions options;
    options.assetDir = assets;
    options.dataDir = dataDir;  // for captures; the store stays in memory
    options.replay = file;
    // An empty variable counts as unset.
    if (const char* script = std::getenv("HAUL_PLAY_SCRIPT"); script && *script) options.script = script;
    DesktopGame game(std::move(options));
    return game.run();
}

}  // namespace haul
