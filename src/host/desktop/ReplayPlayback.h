#pragma once
// The replay player, in the game's own window ("Watch replay", and `haul replay FILE`): the
// recording plays in place of the player's input, at x0.5, x1, x2 or x4, and can be paused,
// stepped and scrubbed; a line at the top of the picture tells the attempt, the frame and the
// speed, and a bar at the bottom holds its controls: play/pause, the four speeds, the
// scrubber (a press on it goes to that moment: back by playing the recording again from its
// start, unseen), the free camera and Close. Keys: space pauses and resumes, the up or right
// arrow is faster, the down or left arrow slower, "." steps one frame while paused, Home and
// End go to the start and to the end (played through, for the verdict); C frees
// the camera from the game's (W, A, S, D move it, the wheel or Q and E zoom, C again gives it
// back); Escape, or the gamepad's B or Back, closes (A pauses and resumes). The game's own
// free camera reads the game's input, which the recording holds while it plays; this one is
// the viewer's. The player's input does not reach the game while it plays. When the
// recording has played through, the end state is compared with the recorded one and the
// verdict is printed.
#include <functional>
#include <memory>
#include <string>

#include <optional>

#include "platform/Math.h"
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
    static constexpr double kSpeeds[] = {0.5, 1, 2, 4};
    /// Maps a window point to canvas units of the 1280 x 720 screen; false outside the picture.
    using ToCanvas = std::function<bool(float windowX, float windowY, float& x, float& y)>;
    /// The bar's controls, in canvas units on a 1280 x 720 screen; on a screen of another shape
    /// the bar keeps to the bottom edge, play and the speeds to the left, the camera and Close
    /// to the right, and the scrubber stretches between them (barOn).
    static constexpr float kBarTop = 664;
    static constexpr Rect kPlayButton{16, 672, 96, 40};
    static constexpr Rect kSpeedButtons{124, 672, 256, 40};  // four of 64
    static constexpr Rect kScrubber{396, 680, 556, 24};
    static constexpr Rect kCameraButton{968, 672, 156, 40};
    static constexpr Rect kCloseButton{1136, 672, 128, 40};

    /// `world`: the renderer's view of the world, whose camera a freed camera starts from.
    ReplayPlayback(Engine& engine, replay::Recording recording, const WorldView* world = nullptr,
                   ToCanvas toCanvas = {});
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
    /// Close was asked for (Escape, B, Back or the button).
    bool closeRequested() const { return close_; }
    /// Goes to this frame of the recording (the start again for one behind), without drawing.
    void seek(std::size_t frame);
    std::size_t frames() const { return recording_.frames.size(); }

    struct Bar {
        Rect back, play, speeds, scrubber, camera, close;
    };
    /// The bar on a screen that shows these units (ScreenLayout::visible).
    static Bar barOn(const Rect& visible);

private:
    void stepOne();
    bool press(float x, float y);
    void scrubTo(float canvasX);
    void faster(int step);
    void toggleCamera();
    void drawBar(Canvas& canvas, FontCache& fonts) const;

    Engine& engine_;
    replay::Recording recording_;
    std::unique_ptr<replay::ReplayPlayer> player_;
    std::size_t speedIndex_ = 1;
    bool paused_ = false;
    bool stepRequested_ = false;
    void moveCamera(double realSeconds);
    std::optional<WorldView::Camera> free_;
    const WorldView* world_ = nullptr;
    bool cameraChanged_ = false;
    bool w_ = false, a_ = false, s_ = false, d_ = false, in_ = false, out_ = false;
    double due_ = 0;
    std::string verdict_;
    ToCanvas toCanvas_;
    bool close_ = false;
    bool scrubbing_ = false;
    Rect visible_{0, 0, 1280, 720};  // the units of the last picture drawn
};

}  // namespace haul
