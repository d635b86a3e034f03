/*
 * Paints the simulated ads over each frame and turns presses on their controls into closes. draw()
 * reads the simulation, lays the banners first and the topmost full-screen ad above them, and
 * records each control with its action string; press() takes such a string and hands the close to
 * the simulation. Between frames it keeps just the id of the ad last drawn and the time it was
 * first seen, from which the close delay and the progress follow.
 */
#include "host/standins/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/SceneRenderer.h"
#include "runtime/render/UiPainter.h"
#include "host/standins/ads/AdSims.h"
#include "host/standins/ads/SimWorld.h"

namespace haul {

namespace {

constexpr float kBannerW = 320, kBannerH = 50;  // the SDKs' standard banner, in canvas units
const Color kInk{0.1f, 0.1f, 0.12f, 1};

/// At the corner of the screen (`screen`: what it shows clear of a notch, in canvas units).
Rect bannerRect(const std::string& corner, Rect screen) {
    // Starts centred on both axes, and each word in the corner name then overrides one of them, so
    // "top" stays centred across and "center" changes nothing. In an area 1280 wide from x = 0, a
    // centred banner starts at (1280 - 320) / 2 = 480.
    float x = screen.x + (screen.w - kBannerW) / 2, y = screen.y + (screen.h - kBannerH) / 2;
    if (corner.find("left") != std::string::npos) x = screen.x;
    if (corner.find("right") != std::string::npos) x = screen.x + screen.w - kBannerW;
    if (corner.rfind("top", 0) == 0) y = screen.y;
    if (corner.rfind("bottom", 0) == 0) y = screen.y + screen.h - kBannerH;
    return {x, y, kBannerW, kBannerH};
}

void drawBanner(UiPainter& ui, const std::string& sdkName, const std::string& corner) {
    Rect r = bannerRect(corner, ui.layout().safeArea());
    bool adUnit = sdkName == "adunit";
    ui.fill(r, {0.97f, 0.97f, 0.95f, 1});
    ui.border(r, {0.75f, 0.75f, 0.72f, 1}, 1);
    ui.fill({r.x + 4, r.y + 4, 22, 14}, {1, 0.8f, 0.1f, 1}, 3);
    ui.text({r.x + 4, r.y + 4, 22, 14}, "Ad", 10, kInk, "center", true);
    ui.sprite(adUnit ? "truck" : "car", {r.x + 30, r.y + 5, 40, 40}, {1, 1, 1, 1});
    ui.text({r.x + 74, r.y + 4, 170, 22}, adUnit ? "Haul Pro" : "Road Kings", 15, kInk, "left", true);
    ui.text({r.x + 74, r.y + 25, 170, 20}, adUnit ? "Bigger trucks, longer roads" : "Race the city tonight", 11,
            {0.35f, 0.35f, 0.4f, 1}, "left", false);
    Rect install{r.x + r.w - 72, r.y + 12, 64, 26};
    ui.fill(install, {0.18f, 0.55f, 0.3f, 1}, 6);
    ui.text(install, "INSTALL", 11, {1, 1, 1, 1}, "center", true);
    ui.record({DrawItem::Kind::Overlay, nullptr, r, true, {}, "banner " + sdkName + " " + corner});
}

void drawProgress(UiPainter& ui, Rect r, float t, Color c) {
    ui.fill(r, {1, 1, 1, 0.2f}, r.h / 2);
    // Kept at least as wide as it is high, so the rounded ends hold their shape: on the 800 by 16
    // bar, t = 0.01 would give 8 and is drawn 16 wide.
    if (t > 0) ui.fill({r.x, r.y, std::max(r.h, r.w * std::clamp(t, 0.0f, 1.0f)), r.h}, c, r.h / 2);
}

void control(UiPainter& ui, Rect r, const std::string& label, const char* action) {
    ui.fill(r, {0.95f, 0.95f, 0.95f, 0.95f}, std::min(r.w, r.h) / 2);
    ui.text(r, label, 20, kInk, "center", true);
    ui.record({DrawItem::Kind::Overlay, nullptr, r, true, action, label});
}

}  // namespace

bool AdOverlay::holdsScreen() {
    sdk::SimWorld* w = sdk::world();
    return w && !w->fullScreen().empty();
}

bool AdOverlay::press(const std::string& action) {
    // Close and skip take the same path; the kind of the ad on top decides whether anything
    // closes.
    if (action == kClose || action == kSkip) return sdk::playerCloses();
    return false;
}

void AdOverlay::draw(UiPainter& ui, double now) {
    sdk::SimWorld* world = sdk::world();
    if (!world) return;
    sdk::AdScreen screen = sdk::onScreen();
    for (const std::string& b : screen.banners) {
        // An entry such as "adunit top-left" is split at its first blank into SDK and corner.
        auto blank = b.find(' ');
        drawBanner(ui, b.substr(0, blank), blank == std::string::npos ? "top-left" : b.substr(blank + 1));
    }
    if (world->fullScreen().empty()) {
        shownId_ = 0;
        return;
    }
    const auto& ad = world->fullScreen().back();
    // The clock restarts at the first frame that draws a different ad on top, so an ad uncovered
    // when another closes is timed from zero again.
    if (ad.id != shownId_) {
        shownId_ = ad.id;
        shownSince_ = now;
    }
    const double shown = now - shownSince_;
    const double length = world->settings.videoSeconds;
    const float W = SceneRenderer::kCanvasWidth, H = SceneRenderer::kCanvasHeight;
    const Rect all{0, 0, W, H};

    ui.fill(all, {0.04f, 0.05f, 0.08f, 0.97f});
    ui.record({DrawItem::Kind::Overlay, nullptr, all, true, {}, "ad " + ad.kind});
    const Rect card{190, 90, 900, 540};
    if (ad.kind == "interstitial") {
        ui.fill(card, {0.98f, 0.95f, 0.88f, 1}, 24);
        ui.sprite("logo", {390, 130, 500, 250}, {1, 1, 1, 1});
        ui.text({190, 400, 900, 70}, "Haul Pro", 52, kInk, "center", true);
        ui.text({190, 470, 900, 40}, "Bigger trucks. Longer roads. No limits.", 24, {0.3f, 0.3f, 0.35f, 1}, "center",
                false);
        Rect install{500, 530, 280, 64};
        ui.fill(install, {0.18f, 0.55f, 0.3f, 1}, 14);
        ui.text(install, "INSTALL NOW", 26, {1, 1, 1, 1}, "center", true);
        ui.text({20, 20, 300, 30}, "Advertisement", 18, {0.8f, 0.8f, 0.85f, 1}, "left", false);
        if (shown >= kCloseDelay) {
            control(ui, {W - 84, 20, 64, 64}, "X", kClose);
        } else {
            // Rounded up, so the count does not read 0 while the wait lasts: after 0.5 s,
            // ceil(1.5) shows 2; after 1.2 s, ceil(0.8) shows 1.
            int left = int(std::ceil(kCloseDelay - shown));
            ui.text({W - 340, 30, 320, 40}, "Close in " + std::to_string(left), 20, {0.8f, 0.8f, 0.85f, 1}, "right",
                    false);
        }
        return;
    }
    // A video: moving stripes in the frame, the time played below. The video-ad SDK's rewarded
    // placement looks like the ad-unit SDK's rewarded video, but ends by itself.
    const bool rewarded = ad.kind == "rewarded" || ad.placement == "rewardedVideo";
    ui.fill(card, {0.1f, 0.12f, 0.2f, 1}, 16);
    Painter& p = ui.painter();
    Rect px = ui.toPixels(card);
    // The stripes begin left of the card and slant past its right edge; without the clip they
    // would spill over the screen, and without the reset below the texts outside the card would be
    // cut.
    p.setClip(px);
    // Stripes lie 120 units apart and move 120 units a second, so the wrap shows no jump. At 2.25
    // s, 270 mod 120 = 30 and the first stripe starts at 190 - 240 + 30 = -20.
    const float phase = float(std::fmod(shown * 120.0, 120.0));
    for (float x = card.x - 240 + phase; x < card.x + card.w + 120; x += 120) {
        Rect band = ui.toPixels({x, card.y, 60, card.h});
        p.fillPath({{band.x, band.y + band.h},
                    {band.x + band.w, band.y + band.h},
                    {band.x + band.w + band.h * 0.3f, band.y},
                    {band.x + band.h * 0.3f, band.y}},
                   rewarded ? Color{0.5f, 0.3f, 0.9f, 0.35f} : Color{0.2f, 0.6f, 0.9f, 0.35f});
    }
    p.resetClip();
    ui.sprite(rewarded ? "gift" : "car", {560, 180, 160, 160}, {1, 1, 1, 1});
    ui.text({190, 360, 900, 60}, rewarded ? "Watch to earn your reward" : "Road Kings: race the city", 40, {1, 1, 1, 1},
            "center", true);
    ui.text({20, 20, 600, 30},
            rewarded ? "Rewarded video"
                     : "Video ad (" + (ad.placement.empty() ? std::string("default") : ad.placement) + ")",
            18, {0.8f, 0.8f, 0.85f, 1}, "left", false);
    // A length of zero or less counts as already played, which also avoids the division.
    const float t = length > 0 ? float(shown / length) : 1.0f;
    drawProgress(ui, {240, 560, 800, 16}, t, rewarded ? Color{0.7f, 0.5f, 1, 1} : Color{1, 0.8f, 0.2f, 1});
    // Held at 0 because a rewarded video stays up past its length until the player closes it.
    int secondsLeft = std::max(0, int(std::ceil(length - shown)));
    ui.text({240, 585, 800, 30},
            secondsLeft > 0 ? std::to_string(secondsLeft) + " s" : (rewarded ? "Reward earned" : ""), 18,
            {0.85f, 0.85f, 0.9f, 1}, "center", false);
    // Tests the kind and not `rewarded`: a video-ad placement with the same look gets no control,
    // since playerCloses() refuses its kind.
    if (ad.kind == "rewarded") {
        if (shown < length) control(ui, {W - 164, 20, 144, 56}, "Skip", kSkip);
        else control(ui, {W - 84, 20, 64, 64}, "X", kClose);
    }
}

}  // namespace haul

namespace haul {
namespace {
// The simulated SDKs' ads show over every scene that any renderer draws.
const bool g_adLayer = [] {
    // Static, so the lambda needs no capture; all renderers share this one overlay and with it the
    // ad clock.
    static AdOverlay overlay;
    SceneRenderer::addLayer([](UiPainter& ui, double now) { overlay.draw(ui, now); });
    return true;
}();
}  // namespace
}  // namespace haul
