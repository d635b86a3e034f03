#pragma once
// The desktop's options screen, drawn over the scene: master, music and effects volume
// sliders, fullscreen, the simulated ads switch, the resolution (full, or balanced: drawn
// smaller and scaled up, for a slow machine), two keys and two gamepad buttons for each
// action, "Reset to defaults" and Back. A scene opens it with the static operation
// `DesktopOptions.open` (the settings popup's Options button); it takes every key, gamepad and
// mouse press while open. Up/Down (d-pad) pick a row, Left/Right change a slider or a switch
// or pick a cell of an action's row (key 1, key 2, pad 1, pad 2), Return/Space/A press it (a
// cell then waits for the key, or the gamepad button, to bind; Escape cancels), Escape/B or
// the Back row close it. A key or button that another action had is swapped: that action gets
// the one the cell held, and a line under the title says so. Changes apply at once.
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "host/desktop/DesktopConfig.h"

union SDL_Event;

namespace haul {

class UiPainter;
class Window;

class OptionsScreen {
public:
    /// `changed` runs after each change of the settings (to apply and save them).
    OptionsScreen(DesktopConfig& config, Window& window, std::function<void()> changed);

    /// Whether a scene asked for the screen since the last call (DesktopOptions.open).
    static bool takeOpenRequest();
    static void requestOpen();

    bool isOpen() const { return open_; }
    void open();
    void close();
    /// Takes the event while open; false when closed (the event is the game's).
    bool handle(const SDL_Event& e);
    void draw(UiPainter& ui) const;

    /// The rows, top to bottom: the volumes, fullscreen, ads, resolution, one per action, reset,
    /// back.
    static constexpr int kFullscreenRow = 3, kAdsRow = 4, kResolutionRow = 5, kFirstKeyRow = 6;
    static constexpr int kResetRow = kFirstKeyRow + kActionCount, kBackRow = kResetRow + 1, kRows = kBackRow + 1;
    /// The cells of an action's row: two keys, then two gamepad buttons.
    static constexpr int kCells = 4;
    int selected() const { return row_; }
    int cell() const { return cell_; }
    bool waitingForKey() const { return waiting_; }
    /// The line that says what the last binding took from another action, or empty.
    const std::string& notice() const { return notice_; }
    /// The ads switch shows on and cannot be turned off (`--demo-ads`).
    bool demoForced = false;

private:
    Rect rowRect(int row) const;
    Rect sliderRect(int row) const;
    Rect cellRect(int row, int cell) const;
    void bind(int code);
    void activate(int row);
    void adjust(int row, int step);
    void move(int step);
    float* volume(int row);

    DesktopConfig& config_;
    Window& window_;
    std::function<void()> changed_;
    bool open_ = false;
    bool waiting_ = false;
    int row_ = 0;
    int cell_ = 0;
    std::string notice_;
};

}  // namespace haul
