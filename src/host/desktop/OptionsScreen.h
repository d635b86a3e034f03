#pragma once
// The desktop's options screen, drawn over the scene: master, music and effects volume
// sliders, fullscreen, and a key for each action. A scene opens it with the static operation
// `DesktopOptions.open` (the settings popup's Options button); it takes every key, gamepad and
// mouse press while open. Up/Down (d-pad) pick a row, Left/Right change a slider or the
// fullscreen switch, Return/Space/A press a row (a key row then waits for the key to bind;
// Escape cancels), Escape/B or the Back row close it. Changes apply at once.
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

    /// The rows, top to bottom (for tests): the volumes, fullscreen, one per action, back.
    static constexpr int kRows = 3 + 1 + kActionCount + 1;
    int selected() const { return row_; }
    bool waitingForKey() const { return waiting_; }

private:
    Rect rowRect(int row) const;
    Rect sliderRect(int row) const;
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
};

}  // namespace haul
