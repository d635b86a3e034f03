#pragma once
// `haul replay FILE` in the window: the recording plays in place of the player's input, at a
// speed of x0.25 to x8, and can be paused and stepped; a bar at the top of the picture shows
// the attempt, the frame, the speed and the keys. Keys: space pauses and resumes, the up or
// right arrow is faster, the down or left arrow slower, "." steps one frame while paused; C
// frees the camera from the game's (W, A, S, D move it, the wheel or Q and E zoom, C again
// gives it back). The game's own free camera reads the game's input, which the recording
// holds while it plays; this one is the viewer's.
// The player's input does not reach the game while it plays. When the recording has played
// through, the end state is compared with the recorded one and the verdict is printed.
#include <memory>
#include <string>

#include <optional>

#include "runtime/render/WorldView.h"
#include "runtime/replay/Recording.h"

union SDL_Event;

namespace haul {

class Canvas;
class FontCache;

namespace replay {
class ReplayPlayer;
}

class ReplayPlayback {
public:
    static constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8};

    /// `world`: the renderer's view of the world, whose camera a freed camera starts from.
    ReplayPlayback(Engine& engine, replay::Recording recording, const WorldView* world = nullptr);
    ~ReplayPlayback();

    /// Loads the recorded scene (throws SceneError when it cannot be loaded).
    void start();
    /// Takes every key and pointer event of the window; true when it took the event.
    bool handle(const SDL_Event& event);
    /// Plays the frames due after this much real time, then draws the bar on the canvas.
    void advance(double realSeconds, Canvas& canvas, FontCache& fonts);

    double speed() const { return kSpeeds[speedIndex_]; }
    bool paused() const { return paused_; }
    std::size_t frame() const;
    bool finished() const;
    /// The bar's text.
    std::string status() const;
    /// The viewer's camera while it is free, for the renderer.
    std::optional<WorldView::Camera> camera() const;
    /// The verdict once the recording has played through ("matches" or where it differs).
    const std::string& verdict() const { return verdict_; }

private:
    void stepOne();

    Engine& engine_;
    replay::Recording recording_;
    std::unique_ptr<replay::ReplayPlayer> player_;
    std::size_t speedIndex_ = 2;
    bool paused_ = false;
    bool stepRequested_ = false;
    void moveCamera(double realSeconds);
    std::optional<WorldView::Camera> free_;
    const WorldView* world_ = nullptr;
    bool cameraChanged_ = false;
    bool w_ = false, a_ = false, s_ = false, d_ = false, in_ = false, out_ = false;
    double due_ = 0;
    std::string verdict_;
};

}  // namespace haul
