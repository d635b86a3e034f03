/*
 * Owns the desktop window, puts finished canvases on it and converts points between the two. Sizes
 * come in window units, output pixels (more of them on a high-DPI display) and canvas pixels,
 * which canvasSize derives from the output and may be fewer. The drawing side asks canvasSize how
 * large to draw, and present stretches the result over the whole output. toCanvas and toWindow go
 * through the same sizes and safe area, so they must change together to stay each other's inverse.
 * windowed_ keeps the last ordinary place, for leaving fullscreen and for place to report.
 */
#include "host/desktop/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "runtime/render/SceneRenderer.h"
#include "runtime/render/ScreenLayout.h"
#ifdef __EMSCRIPTEN__
#include "host/web/WebCanvas.h"
#endif

namespace haul {

namespace {
constexpr float kAspect = float(SceneRenderer::kCanvasWidth) / float(SceneRenderer::kCanvasHeight);
}

// Returns the wanted place with its size cut to what the display can show and its position centred
// if it does not lie wholly on that display. With no displays known it comes back unchanged.
Window::Place Window::fitted(const Place& wanted, const std::vector<Display>& displays) {
    Place p = wanted;
    if (displays.empty()) return p;
    // The display that holds the saved position (its title bar), else the first.
    const Display* on = nullptr;
    if (p.x && p.y)
        for (const Display& d : displays)
            if (*p.x + p.width > d.x + 40 && *p.x < d.x + d.w - 40 && *p.y >= d.y && *p.y < d.y + d.h - 40) {
                on = &d;
                break;
            }
    const bool placed = on != nullptr;
    if (!on) on = &displays.front();
    const Display& d = *on;
    // A display without a usable size falls back to its full bounds.
    const int uw = d.uw > 0 ? d.uw : d.w, uh = d.uh > 0 ? d.uh : d.h;
    const int ux = d.uw > 0 ? d.ux : d.x, uy = d.uh > 0 ? d.uy : d.y;
    // A first window takes at most kMostOfDisplay; a saved one as much as the player made it,
    // within the usable area.
    const float most = wanted.x && wanted.y ? 1.0f : kMostOfDisplay;
    // Too large in either direction refits both. A saved 1600 x 900 window on a usable 1280 x 680,
    // with a 16:9 picture, first tries 1280 x 720, which is too high, and ends at 1208 x 680.
    if (p.width > int(float(uw) * most) || p.height > int(float(uh) * most)) {
        // The largest window of the picture's aspect within that share.
        float w = float(uw) * most, h = w / kAspect;
        if (h > float(uh) * most) {
            h = float(uh) * most;
            w = h * kAspect;
        }
        // The floor is the same 320 x 180 that open sets as the window's minimum.
        p.width = std::max(320, int(w));
        p.height = std::max(180, int(h));
    }
    // Tested against the full bounds, so a window the player left partly under a panel stays where
    // it was.
    const bool inside =
        placed && *p.x >= d.x && *p.y >= d.y && *p.x + p.width <= d.x + d.w && *p.y + p.height <= d.y + d.h;
    if (!inside) {
        // Centred in the usable area: a 1280 wide window in 1920 units starts 320 from its left
        // edge.
        p.x = ux + (uw - p.width) / 2;
        p.y = uy + (uh - p.height) / 2;
    }
    return p;
}

std::unique_ptr<Window> Window::open(const Place& place, const std::string& title, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // From here on an early return destroys this object, whose destructor releases whatever was
    // created and undoes the subsystem start above.
    std::unique_ptr<Window> w(new Window());
    std::vector<Display> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b, u;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
        displays.push_back({b.x, b.y, b.w, b.h, u.x, u.y, u.w, u.h});
    }
    Place fit{std::max(320, place.width), std::max(180, place.height), place.x, place.y, place.fullscreen};
    if (place.fit) {
        fit = fitted(fit, displays);
    } else if (fit.x && fit.y && fitted(fit, displays).x != fit.x) {
        fit.x.reset();  // off every display (or partly off its own): centred
        fit.y.reset();
    }
    int width = fit.width, height = fit.height;
    int x = fit.x.value_or(SDL_WINDOWPOS_CENTERED), y = fit.y.value_or(SDL_WINDOWPOS_CENTERED);
    w->window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
#ifdef __EMSCRIPTEN__
    // The page's canvas takes the frames itself (host/web/WebCanvas.h); its animation frames
    // pace the loop.
    w->vsync_ = true;
    w->noteWindowed();
    return w;
#endif
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The software renderer is the fallback where no accelerated one can be made.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    // Vsync was only a request, so what the renderer really granted is read back. canVsync_ keeps
    // that first answer, and setVsync does nothing where it was no.
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0) w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w->canVsync_ = w->vsync_;
    // SDL reads this hint when a texture is created, so it has to be set before present makes the
    // first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    w->noteWindowed();
    if (place.fullscreen) w->setFullscreen(true);
    return w;
}

Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

unsigned Window::id() const { return SDL_GetWindowID(window_); }

void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    // Noted before the switch, while the window still has its ordinary size and position to come
    // back to.
    if (on) noteWindowed();
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on && windowed_.x && windowed_.y) {
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, *windowed_.x, *windowed_.y);
    }
}

// The desktop flag includes the plain fullscreen bit, so this test is true for either kind.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::noteWindowed() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    // A fullscreen, minimized or maximized window keeps the place noted earlier, so its temporary
    // size never replaces the player's own.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    int x = 0, y = 0;
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    SDL_GetWindowPosition(window_, &x, &y);
    windowed_.x = x;
    windowed_.y = y;
}

// The size and position are the windowed ones even in fullscreen, so a saved place can restore
// both.
Window::Place Window::place() const {
    Place p = windowed_;
    p.fullscreen = fullscreen();
    return p;
}

void Window::setIcon(const Canvas& image) {
    // The surface borrows the canvas's pixels, four bytes each, without copying; SDL makes its own
    // copy for the icon, so the surface can go right after.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba().data()), image.width(),
                                                        image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    // Some displays report a rate of 0, meaning unknown.
    return 60;
}

void Window::outputSize(int& width, int& height) const {
    // Starting from 1 keeps a failed query from leaving values unset.
    width = height = 1;
#ifdef __EMSCRIPTEN__
    web::fullSize(width, height);
#else
    SDL_GetRendererOutputSize(renderer_, &width, &height);
#endif
}

Window::Box Window::picture() const {
    // The picture fills the window: the scenes' layout follows its shape.
    int ow = 1, oh = 1;
    outputSize(ow, oh);
    return {0, 0, float(std::max(1, ow)), float(std::max(1, oh))};
}

// A 1280 wide window with 2560 output pixels gives 2. The ratio of the widths serves for both
// axes.
float Window::pixelsPerWindowUnit() const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    outputSize(ow, oh);
    return float(ow) / float(std::max(1, ww));
}

void Window::canvasSize(int& width, int& height) const {
    // The window's own pixels (its drawable size on a high-DPI display), up to 3840 x 2160;
    // a larger one draws at that size, its shape kept, and is scaled up. Balanced draws at
    // kBalanced of that, scaled up likewise.
    Box b = picture();
    // The smaller ratio wins, which keeps the shape: a 5120 x 1440 output gives 0.75 and a canvas
    // of 3840 x 1080, before any balanced reduction.
    const float shrink =
        std::min({1.0f, float(kMaxCanvasWidth) / b.w, float(kMaxCanvasHeight) / b.h}) * (balanced_ ? kBalanced : 1.0f);
    width = std::max(1, int(std::lround(b.w * shrink)));
    height = std::max(1, int(std::lround(b.h * shrink)));
}

void Window::present(const Canvas& canvas) {
#ifdef __EMSCRIPTEN__
    web::present(canvas.rgba().data(), canvas.width(), canvas.height());
    return;
#endif
    // The texture is remade only when the canvas changes size. If creation fails, this frame shows
    // black and the next one tries again.
    if (!texture_ || textureW_ != canvas.width() || textureH_ != canvas.height()) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, canvas.width(),
                                     canvas.height());
        textureW_ = canvas.width();
        textureH_ = canvas.height();
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        SDL_UpdateTexture(texture_, nullptr, canvas.rgba().data(), canvas.width() * 4);
        Box b = picture();
        SDL_Rect dst{int(std::lround(b.x)), int(std::lround(b.y)), int(std::lround(b.w)), int(std::lround(b.h))};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

Insets Window::safeArea() const {
#ifdef __EMSCRIPTEN__
    const std::uint32_t now = SDL_GetTicks();
    // toCanvas and toWindow ask for the safe area on each call, so the page is read at most every
    // half second.
    if (safeAt_ == 0 || now - safeAt_ >= 500) {
        // A hidden probe padded by the page's env(safe-area-inset-*) (zero where the browser
        // reports none, or the page does not cover the whole screen).
        const char* read = emscripten_run_script_string(
            "(function(){var p=document.getElementById('haul-safe-area');if(!p){p=document.createElement('div');"
            "p.id='haul-safe-area';p.style.cssText='position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;"
            "pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) "
            "env(safe-area-inset-bottom) env(safe-area-inset-left)';document.body.appendChild(p);}"
            "var s=getComputedStyle(p);return [s.paddingLeft,s.paddingTop,s.paddingRight,s.paddingBottom]"
            ".map(function(v){return parseFloat(v)||0;}).join(' ');})()");
        Insets in;
        // If the text does not parse as four numbers, the previous insets stay.
        if (read && std::sscanf(read, "%f %f %f %f", &in.left, &in.top, &in.right, &in.bottom) == 4) safe_ = in;
        // 0 stands for never read, so a reading at tick 0 is stored as 1.
        safeAt_ = now ? now : 1;
    }
    // CSS pixels are SDL's window units; the canvas may be drawn at fewer pixels than the
    // window's output has.
    int cw = 1, ch = 1;
    canvasSize(cw, ch);
    // With 3 output pixels to a unit, an output 2400 wide and a canvas 1200 wide, k is 1.5 and an
    // inset of 40 becomes 60 canvas pixels.
    const float k = pixelsPerWindowUnit() * float(cw) / picture().w;
    return {safe_.left * k, safe_.top * k, safe_.right * k, safe_.bottom * k};
#else
    return {};
#endif
}

void Window::setVsync(bool on) {
    if (!canVsync_ || on == vsync_) return;
    // vsync_ changes only when SDL accepts the switch, so it keeps telling the real state.
    if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) vsync_ = on;
}

// The point goes from window units to output pixels, to canvas pixels, then to the layout's units.
// The results are written even when the point lies outside and false is returned.
bool Window::toCanvas(float windowX, float windowY, float& canvasX, float& canvasY) const {
    float k = pixelsPerWindowUnit();
    Box b = picture();
    int cw = 1, ch = 1;
    canvasSize(cw, ch);
    const ScreenLayout layout(cw, ch, safeArea());
    const Vec2 u = layout.toUnits((windowX * k - b.x) / b.w * float(cw), (windowY * k - b.y) / b.h * float(ch));
    canvasX = u.x;
    canvasY = u.y;
    const Rect v = layout.visible();
    return canvasX >= v.x && canvasY >= v.y && canvasX < v.x + v.w && canvasY < v.y + v.h;
}

// The same steps backwards, rounded to whole window units. There is no bounds check, so a point
// off the canvas maps to one outside the window.
void Window::toWindow(float canvasX, float canvasY, int& windowX, int& windowY) const {
    float k = pixelsPerWindowUnit();
    Box b = picture();
    int cw = 1, ch = 1;
    canvasSize(cw, ch);
    const ScreenLayout layout(cw, ch, safeArea());
    const float px = layout.originX + canvasX * layout.scale, py = layout.originY + canvasY * layout.scale;
    windowX = int(std::lround((b.x + px / float(cw) * b.w) / k));
    windowY = int(std::lround((b.y + py / float(ch) * b.h) / k));
}

}  // namespace haul
