#include "host/desktop/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/render/SceneRenderer.h"
#include "runtime/render/ScreenLayout.h"

namespace haul {

namespace {

/// Whether a window at this place would show its title bar on some display.
bool onSomeDisplay(int x, int y, int w) {
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(d, &r) != 0) continue;
        if (x + w > r.x + 40 && x < r.x + r.w - 40 && y >= r.y && y < r.y + r.h - 40) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::open(const Place& place, const std::string& title, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    int width = std::max(320, place.width), height = std::max(180, place.height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (place.x && place.y && onSomeDisplay(*place.x, *place.y, width)) {
        x = *place.x;
        y = *place.y;
    }
    w->window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0) w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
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
    if (on) noteWindowed();
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on && windowed_.x && windowed_.y) {
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, *windowed_.x, *windowed_.y);
    }
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::noteWindowed() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    int x = 0, y = 0;
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    SDL_GetWindowPosition(window_, &x, &y);
    windowed_.x = x;
    windowed_.y = y;
}

Window::Place Window::place() const {
    Place p = windowed_;
    p.fullscreen = fullscreen();
    return p;
}

void Window::setIcon(const Canvas& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba().data()), image.width(),
                                                        image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

Window::Box Window::picture() const {
    // The picture fills the window: the scenes' layout follows its shape.
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return {0, 0, float(std::max(1, ow)), float(std::max(1, oh))};
}

float Window::pixelsPerWindowUnit() const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return float(ow) / float(std::max(1, ww));
}

void Window::canvasSize(int& width, int& height) const {
    // The window's own pixels (its drawable size on a high-DPI display), up to 3840 x 2160;
    // a larger one draws at that size, its shape kept, and is scaled up.
    Box b = picture();
    const float shrink = std::min({1.0f, float(kMaxCanvasWidth) / b.w, float(kMaxCanvasHeight) / b.h});
    width = std::max(1, int(std::lround(b.w * shrink)));
    height = std::max(1, int(std::lround(b.h * shrink)));
}

void Window::present(const Canvas& canvas) {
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

bool Window::toCanvas(float windowX, float windowY, float& canvasX, float& canvasY) const {
    float k = pixelsPerWindowUnit();
    Box b = picture();
    int cw = 1, ch = 1;
    canvasSize(cw, ch);
    const ScreenLayout layout(cw, ch);
    const Vec2 u = layout.toUnits((windowX * k - b.x) / b.w * float(cw), (windowY * k - b.y) / b.h * float(ch));
    canvasX = u.x;
    canvasY = u.y;
    const Rect v = layout.visible();
    return canvasX >= v.x && canvasY >= v.y && canvasX < v.x + v.w && canvasY < v.y + v.h;
}

void Window::toWindow(float canvasX, float canvasY, int& windowX, int& windowY) const {
    float k = pixelsPerWindowUnit();
    Box b = picture();
    int cw = 1, ch = 1;
    canvasSize(cw, ch);
    const ScreenLayout layout(cw, ch);
    const float px = layout.originX + canvasX * layout.scale, py = layout.originY + canvasY * layout.scale;
    windowX = int(std::lround((b.x + px / float(cw) * b.w) / k));
    windowY = int(std::lround((b.y + py / float(ch) * b.h) / k));
}

}  // namespace haul
