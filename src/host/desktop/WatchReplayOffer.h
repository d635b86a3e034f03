#pragma once
// "Watch replay": once the level attempt in play has a result ("complete" or "failed", as the
// game reports it through platform/Attempt.h), a button at the bottom of the screen offers to
// watch it again; the V key presses it too. A press keeps the attempt so far as the replay
// folder's "just-finished.haulreplay" (overwritten by the next) and hands it to the launcher,
// which plays it in this same window (DesktopGame). Hidden while an ad holds the screen.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Math.h"

union SDL_Event;

namespace haul {

class Engine;
class Canvas;
class FontCache;

class WatchReplayOffer {
public:
    /// Where the button is, in canvas units of the 1280 x 720 screen: below the results panels'
    /// buttons, right of the keyboard and gamepad prompt at the bottom centre and left of the
    /// touch pedals.
    static constexpr Rect kButton{846, 676, 170, 34};
    static constexpr const char* kLabel = "Watch replay";
    /// The key that presses the button, shown on it.
    static constexpr const char* kKeyLabel = "V";

    /// Opens a recording for watching; false when it cannot.
    using Launcher = std::function<bool(const std::filesystem::path& file)>;
    /// Maps a window point to canvas units; false outside the picture.
    using ToCanvas = std::function<bool(float windowX, float windowY, float& x, float& y)>;

    WatchReplayOffer(Engine& engine, std::filesystem::path dataDir, ToCanvas toCanvas, Launcher launcher);

    /// Each frame: whether the button shows.
    void update();
    bool offered() const { return offered_; }
    /// A left press and release on the button, the key V or a press of the gamepad's right
    /// stick: the replay opens. True when it took the event (the game beneath does not get it).
    bool handle(const SDL_Event& event);
    void draw(Canvas& canvas, FontCache& fonts) const;
    /// The file a press writes.
    std::filesystem::path file() const;

private:
    void watch();

    Engine& engine_;
    std::filesystem::path dataDir_;
    ToCanvas toCanvas_;
    Launcher launcher_;
    bool offered_ = false;
    bool pressed_ = false;
};

}  // namespace haul
