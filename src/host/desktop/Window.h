#pragma once
// The game's SDL window: resizable, 1280 x 720 by default, showing the rendered canvas over
// the whole window at the window's own pixel size (the scenes lay themselves out for its
// shape), vsync'd when the display allows.
// It toggles borderless fullscreen on the display it is on, and carries the game's icon.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/render/Canvas.h"
#include "runtime/render/ScreenLayout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace haul {

class Window {
public:
    /// Where the window opens: its size, its position (none: centred) and fullscreen.
    struct Place {
        int width = 1280, height = 720;
        std::optional<int> x, y;
        bool fullscreen = false;
        /// Fitted to the displays (fitted()) before it opens: the game's window; a window of a
        /// set size for tests opens as asked.
        bool fit = false;
    };
    /// Opens the window; nullptr with the reason in `error` when there is no display. A place
    /// to fit is fitted to the displays first (fitted()), else a position off every display
    /// is dropped for a centred window.
    static std::unique_ptr<Window> open(const Place& place, const std::string& title, std::string& error);

    /// A display's whole area and the part of it windows may use (without panels and docks).
    struct Display {
        int x = 0, y = 0, w = 0, h = 0;      // bounds
        int ux = 0, uy = 0, uw = 0, uh = 0;  // usable bounds
    };
    /// The share of a display's usable area a window may take at most.
    static constexpr float kMostOfDisplay = 0.9f;
    /// Where a window asked for at `wanted` opens: on the display that holds its saved position,
    /// else the first; a first window (no saved position) no larger than kMostOfDisplay of that
    /// display's usable width and height, a saved one no larger than all of it (the picture's
    /// aspect kept when it shrinks), and centred in the usable area when it has no position, or
    /// one off every display or that would put part of it outside the display. Without
    /// displays the place is kept.
    static Place fitted(const Place& wanted, const std::vector<Display>& displays);
    static std::unique_ptr<Window> open(int width, int height, const std::string& title, std::string& error) {
        return open(Place{width, height, {}, {}, false}, title, error);
    }
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static constexpr int kMaxCanvasWidth = 3840, kMaxCanvasHeight = 2160;
    /// The pixel size to render the canvas at: the window's drawable size, up to 3840 x 2160
    /// (a larger window keeps its shape at that size), times kBalanced when balanced.
    void canvasSize(int& width, int& height) const;
    /// The "balanced" resolution: the canvas at kBalanced of the size canvasSize() gives at
    /// "full" in each direction (under half its pixels), scaled up to the window; for a slow
    /// machine.
    static constexpr float kBalanced = 2.0f / 3.0f;
    void setBalanced(bool on) { balanced_ = on; }
    bool balanced() const { return balanced_; }
    /// Shows the canvas over the window and presents the frame.
    void present(const Canvas& canvas);
    /// The screen's safe area, as insets in the canvas's pixels: in the browser, what the page
    /// reports as env(safe-area-inset-*) (a phone's notch, rounded corners and home bar; read
    /// again at most twice a second); none on a desktop.
    Insets safeArea() const;
    /// A window point (SDL's window coordinates) in canvas units; false outside the picture.
    bool toCanvas(float windowX, float windowY, float& canvasX, float& canvasY) const;
    /// A canvas point in window coordinates.
    void toWindow(float canvasX, float canvasY, int& windowX, int& windowY) const;

    unsigned id() const;
    SDL_Window* sdl() const { return window_; }

    /// Borderless fullscreen on the window's display, or back to the window it was.
    void setFullscreen(bool on);
    bool fullscreen() const;
    /// The window's size and position when not fullscreen (the last ones it had as a window).
    Place place() const;
    /// Keeps the windowed size and position up to date; call on the window's move and resize.
    void noteWindowed();
    /// Sets the window's icon from RGBA pixels.
    void setIcon(const Canvas& image);
    /// Whether presenting waits for the display (else the game loop paces itself).
    bool vsync() const { return vsync_; }
    /// Presenting stops waiting for the display, or waits again where it did (a play script on
    /// a fast clock).
    void setVsync(bool on);
    /// The display's refresh rate in Hz (60 when it cannot be told).
    int refreshRate() const;

private:
    Window() = default;
    struct Box {
        float x = 0, y = 0, w = 1, h = 1;  // the picture, in output pixels
    };
    Box picture() const;
    /// The window's size in output pixels (the renderer's; in a browser, the canvas's box in
    /// device pixels, web::fullSize).
    void outputSize(int& width, int& height) const;
    float pixelsPerWindowUnit() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    bool vsync_ = false, canVsync_ = false;
    bool balanced_ = false;
    Place windowed_;
    mutable Insets safe_;               // the last reading of the page's safe area, in CSS pixels
    mutable std::uint32_t safeAt_ = 0;  // when it was read (SDL ticks; 0: never)
};

}  // namespace haul
