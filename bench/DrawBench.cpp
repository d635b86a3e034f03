// haul_drawbench [--level L] [--frames N] [--width W]
//
// The drawing row of bin/bench: gameplay frames of the heaviest level to draw (the level
// whose frame fills the most paths, unless --level names one) at 1280 x 720, 1920 x 1080 and
// 3840 x 2160, drawn by the game's software renderer (the whole frame: world, widgets, text,
// sprites), and beside it cairo filling every path that frame asked for, recorded as the
// renderer was asked, in the same run. The game runs one frame between draws, outside the
// timing, with the accelerator held: the camera follows the vehicle and zooms out with its
// speed, the HUD's figures change, as a player sees it, and the renderer keeps what it keeps
// between frames as it does in play (the figure of the row, and how many frames' world was
// kept). Each frame is then drawn again unchanged (what a still picture costs), from nothing by
// a renderer that kept nothing before (the cold figure), and by a renderer that keeps nothing
// at all, straight onto the canvas (what keeping saves). Prints, per size, the medians:
//
//   draw WxH: HAUL ms, cairo CAIRO ms   (..., cold COLD ms; keeping nothing DIRECT ms)
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "runtime/render/Canvas.h"
#include "runtime/render/Painter.h"
#include "runtime/render/SceneRenderer.h"

namespace haul::bench {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

/// Frames of play before a frame is drawn: the level under way, the vehicle moving.
constexpr int kLeadFrames = 90;

void fillWithCairo(cairo_t* cr, const std::vector<FillRecord>& fills) {
    for (const FillRecord& f : fills) {
        cairo_new_path(cr);
        for (const Path& contour : f.contours) {
            if (contour.size() < 3) continue;
            cairo_move_to(cr, contour[0].x, contour[0].y);
            for (std::size_t i = 1; i < contour.size(); ++i) cairo_line_to(cr, contour[i].x, contour[i].y);
            cairo_close_path(cr);
        }
        cairo_set_source_rgba(cr, f.color.r, f.color.g, f.color.b, std::clamp(f.color.a, 0.0f, 1.0f));
        cairo_fill(cr);
    }
}

std::size_t fillsOfLevel(HeadlessGame& game, SceneRenderer& renderer, int level) {
    game.startLevel(level);
    for (int i = 0; i < kLeadFrames; ++i) game.engine().runFrame(kFrameSeconds);
    std::vector<FillRecord> fills;
    Canvas canvas(1280, 720);
    Painter::recordFills(&fills);
    renderer.render(game.engine(), canvas);
    Painter::recordFills(nullptr);
    return fills.size();
}

int run(int level, int frames, int only) {
    HeadlessGame game;
    SceneRenderer& renderer = SceneRenderer::forAssets(HeadlessGame::defaultAssets());
    SceneRenderer fresh(HeadlessGame::defaultAssets());     // draws each frame from nothing
    SceneRenderer straight(HeadlessGame::defaultAssets());  // keeps nothing: straight onto the canvas
    straight.setKeeping(false);
    if (level < 0) {
        std::size_t most = 0;
        for (int l = 0; l < kLevelCount; ++l)
            if (std::size_t n = fillsOfLevel(game, renderer, l); n > most) most = n, level = l;
    }
    const int sizes[][2] = {{1280, 720}, {1920, 1080}, {3840, 2160}};
    for (auto [w, h] : sizes) {
        if (only && only != w) continue;
        game.startLevel(level);
        for (int i = 0; i < kLeadFrames; ++i) game.engine().runFrame(kFrameSeconds);
        Canvas canvas(w, h);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        std::vector<double> haul, cairo, cold, still, unkept;
        int kept = 0;  // frames whose world came from the kept picture
        Canvas scratch(w, h);
        std::vector<FillRecord> fills;
        std::size_t paths = 0;
        for (int f = 0; f < frames + 2; ++f) {
            game.engine().runFrame(kFrameSeconds);
            fills.clear();
            Painter::recordFills(&fills);
            auto t0 = Clock::now();
            renderer.render(game.engine(), canvas);
            const double drawn = msSince(t0);
            const bool worldKept = renderer.keptBase().keptLast();
            Painter::recordFills(nullptr);
            t0 = Clock::now();
            fillWithCairo(cr, fills);
            cairo_surface_flush(surface);
            const double filled = msSince(t0);
            // The same frame again, nothing having moved: what a still picture costs (a second
            // time, so that the world is kept).
            renderer.render(game.engine(), canvas);
            t0 = Clock::now();
            renderer.render(game.engine(), canvas);
            const double again = msSince(t0);
            // The same frame from nothing, by a renderer of its own that keeps nothing.
            fresh.forgetKept();
            t0 = Clock::now();
            fresh.render(game.engine(), scratch);
            const double fromNothing = msSince(t0);
            t0 = Clock::now();
            straight.render(game.engine(), scratch);
            const double direct = msSince(t0);
            if (f < 2) continue;  // the first draws at a size fill the caches
            haul.push_back(drawn);
            cairo.push_back(filled);
            cold.push_back(fromNothing);
            kept += worldKept;
            still.push_back(again);
            unkept.push_back(direct);
            paths = fills.size();
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        std::printf(
            "draw %dx%d: %.2f ms, cairo %.2f ms   (level %d, %zu paths a frame, median of %d driven frames, mean %.2f "
            "and cairo's %.2f, the world kept in %d; a frame again unchanged %.2f ms; cold %.2f ms; keeping nothing %.2f "
            "ms)\n",
            w, h, median(haul), median(cairo), level, paths, frames, mean(haul), mean(cairo), kept, median(still),
            median(cold), median(unkept));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

}  // namespace haul::bench

int main(int argc, char** argv) {
    int level = -1, frames = 60, only = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](int lo, int hi) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "haul_drawbench: %s needs a number\n", a.c_str());
                std::exit(2);
            }
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || v < lo || v > hi) {
                std::fprintf(stderr, "haul_drawbench: %s takes %d to %d, got '%s'\n", a.c_str(), lo, hi, argv[i]);
                std::exit(2);
            }
            return int(v);
        };
        if (a == "--level") level = value(0, haul::bench::kLevelCount - 1);
        else if (a == "--frames") frames = value(1, 10000);
        else if (a == "--width") only = value(1280, 3840);  // only the size of this width
        else {
            std::fprintf(stderr, "haul_drawbench: unknown argument '%s' (--level L, --frames N, --width W)\n",
                         a.c_str());
            return 2;
        }
    }
    return haul::bench::run(level, frames, only);
}
