/*
 * Decides each frame whether the replay button shows, turns input on it into a saved recording,
 * and draws it. update sets the flag that both handle and draw obey, so it has to run before them
 * in a frame. Each way of pressing ends in watch, which snapshots the recording, writes it to disk
 * and passes the path to the launcher.
 */
#include "host/desktop/WatchReplayOffer.h"

#include <SDL.h>

#include <cstdio>

#include "platform/Attempt.h"
#include "runtime/core/Engine.h"
#include "runtime/render/FontCache.h"
#include "runtime/render/Painter.h"
#include "runtime/render/ScreenLayout.h"
#include "runtime/replay/ReplayFolder.h"
#include "runtime/replay/ReplayModule.h"
#include "host/standins/ads/AdOverlay.h"

namespace haul {

WatchReplayOffer::WatchReplayOffer(Engine& engine, std::filesystem::path dataDir, ToCanvas toCanvas, Launcher launcher)
    : engine_(engine), dataDir_(std::move(dataDir)), toCanvas_(std::move(toCanvas)), launcher_(std::move(launcher)) {}

std::filesystem::path WatchReplayOffer::file() const {
    return replay::ReplayFolder::of(dataDir_) / ("just-finished" + std::string(replay::kExtension));
}

void WatchReplayOffer::update() {
    // Cleared first, so each early return below leaves the button hidden.
    offered_ = false;
    if (!Attempt::active() || AdOverlay::holdsScreen()) return;
    auto* m = engine_.module<replay::ReplayModule>();
    if (!m || !m->open()) return;
    const std::string result = Attempt::read().result;
    offered_ = result == "complete" || result == "failed";
}

bool WatchReplayOffer::handle(const SDL_Event& e) {
    if (!offered_) return false;
    // Without the mouse: V (its release is the button's too), or a press of the gamepad's right stick.
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_v) {
        // Key repeats and the release are taken from the game too, but only the first press opens
        // the replay.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) watch();
        return true;
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSTICK) {
        watch();
        return true;
    }
    if ((e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) || e.button.button != SDL_BUTTON_LEFT)
        return false;
    float x = 0, y = 0;
    // toCanvas_ has to run first, because it fills in x and y for the button test.
    const bool inside = toCanvas_(float(e.button.x), float(e.button.y), x, y) && kButton.contains(x, y);
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        pressed_ = inside;
        return inside;
    }
    // A release counts only after a press that began on the button. Sliding off before letting go
    // cancels the replay, yet the release is still taken, since the game never saw its press.
    const bool was = pressed_;
    pressed_ = false;
    if (!was) return false;
    if (inside) watch();
    return true;
}

void WatchReplayOffer::watch() {
    auto* m = engine_.module<replay::ReplayModule>();
    std::optional<replay::Recording> r = m ? m->snapshot() : std::nullopt;
    // Without a replay module or a snapshot, the press does nothing.
    if (!r) return;
    try {
        // The file must be complete before the launcher gets its path; if encoding or writing
        // throws, the launcher is not called.
        replay::writeAtomically(file(), replay::encode(*r));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul: the replay cannot be kept: %s\n", e.what());
        return;
    }
    if (!launcher_ || !launcher_(file())) std::fprintf(stderr, "haul: the replay cannot be played\n");
}

void WatchReplayOffer::draw(Canvas& canvas, FontCache& fonts) const {
    if (!offered_) return;
    Painter p(canvas);
    // Where the presses find it: the canvas's units on a screen of any shape.
    const ScreenLayout layout(canvas.width(), canvas.height());
    const float s = layout.scale;
    const Rect r = layout.toPixels(kButton);
    p.fillRoundedRect(r, 8 * s, {0.1f, 0.35f, 0.75f, 0.92f});
    // The key cap at the left, the label in the rest.
    const Rect cap{r.x + 6 * s, r.y + 6 * s, r.h - 12 * s, r.h - 12 * s};
    p.strokeRoundedRect(cap, 4 * s, std::max(1.0f, 1.5f * s), {1, 1, 1, 0.85f});
    // The font sizes have a floor, 8 here and 9 for the label, so that the text does not shrink
    // away in a small window.
    const Mask& key = fonts.line(kKeyLabel, std::max(8, int(15 * s)), true);
    p.drawMask(key, int(cap.x + (cap.w - float(key.width)) / 2), int(cap.y + (cap.h - float(key.height)) / 2),
               {1, 1, 1, 1});
    // The label is centred between the cap's right edge and the button's, not across the whole
    // button.
    const float left = cap.x + cap.w;
    const Mask& text = fonts.line(kLabel, std::max(9, int(17 * s)), true);
    p.drawMask(text, int(left + (r.x + r.w - left - float(text.width)) / 2), int(r.y + (r.h - float(text.height)) / 2),
               {1, 1, 1, 1});
}

}  // namespace haul
