#pragma once
// A script that plays `haul play` through the window's own event queue, for tests: set the
// environment variable HAUL_PLAY_SCRIPT to its file. Each line is one step, done in order,
// each waiting as long as it must (blanks separate words, "..." quotes, # comments):
//
//   wait SECONDS                 let SECONDS of real time pass
//   wait_scene NAME [SECONDS]    until NAME is the active scene (default at most 20 s)
//   click PATH [SECONDS]         the mouse goes down on the button at the object path and up
//                                in the next frame, once that button is the topmost thing at
//                                its centre (default at most 20 s); a full-screen ad in the way
//                                is closed as a player would, once it can be
//   click_text TEXT [SECONDS]    the same, for the first drawn button whose label reads TEXT
//   close_ad [SECONDS]           presses a full-screen ad's close or skip control once it shows
//   key KEY down|up              a key event: the engine's key names, or SDL's ("Tab", "F11",
//                                "Left Alt", "Left Shift"); held Alt and Shift modify the
//                                keys that follow
//   press KEY                    down now, up in the next frame
//   mark                         remembers where the player's vehicle (tagged "Player") is
//   expect_moved UNITS           the vehicle is at least UNITS from the marked place
//   expect_still UNITS           the vehicle is less than UNITS from the marked place
//   expect_scene NAME            NAME is the active scene
//   screenshot NAME              a capture of the screen (ScreenCapture)
//   window_shot FILE             the picture last presented in the window, as a PNG file
//   quit                         closes the window
//
// The desktop's devices:
//   pad_attach | pad_detach      plugs SDL's virtual gamepad in, or pulls it out
//   pad BUTTON down|up           a gamepad button by SDL's name ("a", "b", "start", "dpdown")
//   pad_press BUTTON             down now, up in the next frame (and done one frame later)
//   pad_axis AXIS VALUE          holds an axis ("leftx", "lefty", "righttrigger") at -1 to 1
//   drive_to X Y [SECONDS] [keys]
//                                steers the vehicle with the gamepad's stick to the world
//                                point, at most SECONDS of the game's clock (default 60; four times that on the
//                                wall clock); with keys, by holding
//                                the default driving keys (W, A, D, Space) instead. It
//                                looks at the vehicle (its place, heading and the body's
//                                speed) before every frame, and no frame of a drive is
//                                longer than kSteerEvery: a slow machine drives as a quick one
//   wait_ad [SECONDS]            until a full-screen ad holds the screen (default at most 20 s)
//   focus lost|gained|minimised|restored
//                                the window loses or gains the keyboard focus, or is
//                                minimised or restored
//   frame_times SECONDS...|real  the frames that follow account for these seconds in turn, over
//                                and over, in place of the real time that passed (slow or
//                                uneven frames on demand), and run one after the other without
//                                waiting for the display (a long session on a fast clock);
//                                real goes back to the real time
//   wait_game SECONDS            let SECONDS of the game's clock pass (the engine's unscaled
//                                time, which frame_times sets)
//   expect_game_time SECONDS     at least SECONDS of the game's clock have passed since the
//                                script began (and says how many)
//   mark_clock                   remembers the engine's game time, its frame, the real time and
//                                the writes to the store so far
//   report_rate                  prints the frames a second since mark_clock, and the main
//                                thread's processor time a frame (for benchmarks)
//   expect_clock still|moving    it has not moved (and nothing was written to the store), or
//                                it has, since the mark
//   expect_fullscreen yes|no     the window is fullscreen, or not
//   expect_focused PATH|none     the focus ring is on the button at the path, or nowhere
//   expect_drawn PATH yes|no     the object at the path was drawn in the last frame, or not
//   wait_active PATH [SECONDS]   until the object at the path is active (default at most 20 s)
//   expect_ads none|some [asked|unasked]
//                                no full-screen ad has held the screen since the script began, or
//                                one has; of them only the rewarded videos the player asked for
//                                (the ad-unit SDK's rewarded video, the video-ad SDK's
//                                "rewardedVideo"), or only the others
//   expect_banners none|some     no banner has shown since the script began, or one has
//   report_ads                   prints the full-screen ads and banners seen so far
//   expect_window_inside         the window, with its frame, lies inside its display
//   expect_sound playing|paused  the mixer has channels sounding and none held, or not
//   expect_field PATH TYPE FIELD VALUE
//                                the field of the object's component reads VALUE (as JSON)
//   dismiss_ad [SECONDS] [pad]   a full-screen ad that holds the screen, or comes within
//                                SECONDS (default 1), is closed with the back key (Escape, or
//                                with pad the gamepad's B) once it can be; no ad is fine
//
// A step that fails or times out prints FILE:LINE: and the reason, and the game quits with
// status 3.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "host/headless/Recorder.h"
#include "host/headless/ScriptTokenizer.h"

struct _SDL_Joystick;

namespace haul {

class Engine;
class Window;
class SceneRenderer;

class PlayScript {
public:
    static constexpr int kFailureStatus = 3;

    /// Reads the script; throws std::runtime_error naming the file and the line when it cannot.
    PlayScript(std::filesystem::path file, Engine& engine, Window& window, SceneRenderer& renderer);
    ~PlayScript();

    /// Runs the steps that are due; called once per frame, before the engine's frame.
    void step();
    bool failed() const { return failed_; }
    /// The seconds the next frame accounts for: `real`, the time that passed, unless the script
    /// set frame_times.
    double frameSeconds(double real);
    /// The script sets the frames' times (frame_times): the loop runs them without waiting.
    bool setsFrameTimes() const { return !frameTimes_.empty(); }
    bool done() const { return next_ >= lines_.size(); }
    /// Where drive_to counts the vehicle arrived, and its speed along the way (units a second).
    static constexpr float kArrivedWithin = 6;
    static constexpr double kCruise = 14;
    /// While a drive is under way, the longest game time between two looks at the vehicle: the
    /// loop plays a longer frame as several (DesktopGame::step).
    static constexpr double kSteerEvery = 1.0 / 30;
    /// A drive_to is under way.
    bool driving() const { return next_ < lines_.size() && started_ && lines_[next_].words[0].text == "drive_to"; }
    /// The button the focus ring is on (for expect_focused).
    /// The lists the game records (the store's writes among them), when the host keeps them.
    const Recorder* recorder = nullptr;
    std::function<GameObject*()> focusedButton;
    /// The picture the window shows (for window_shot).
    void setPicture(const class Canvas* picture) { picture_ = picture; }

    /// The SDL key code of an engine key name, or 0.
    static int keycodeOf(const std::string& name);
    /// An engine key name, else SDL's name of a key; 0 for neither.
    static int anyKeycodeOf(const std::string& name);

    struct Line {
        int number;
        std::vector<Token> words;
    };
    /// The steps of a script file, checked; throws std::runtime_error naming the file and the line.
    static std::vector<Line> read(const std::filesystem::path& file);

private:
    bool run(const Line& line);  // true when the step is complete
    void fail(const Line& line, const std::string& why);
    double elapsed() const;
    bool timedOut(const Line& line, std::size_t timeoutWord, double byDefault);
    /// The same measured by the game's clock (for steps that wait on play: drive_to).
    bool timedOutInPlay(const Line& line, std::size_t timeoutWord, double byDefault);
    Vec2 vehiclePosition(bool& found) const;
    /// The centre of the drawn button, if it is the topmost thing there.
    bool clickable(const std::string& path, bool byText, float& x, float& y) const;
    bool pressAdControl();
    void pushMouse(int type, float canvasX, float canvasY);
    void pushKey(const std::string& name, bool down);
    /// The desktop's device steps; false for a step that is not one (`complete`: it is done).
    bool runDevice(const Line& line, bool& complete);
    void setPadAxis(int axis, double value);
    bool driveTo(const Line& line);
    /// Counts the full-screen ads and banners that came since the last frame.
    void watchAds();
    /// The ad steps (expect_ads, expect_banners, report_ads); false for another step.
    bool runAds(const Line& line);
    GameObject* vehicle() const;

    std::filesystem::path file_;
    Engine& engine_;
    Window& window_;
    SceneRenderer& renderer_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    bool failed_ = false;
    // The state of the step under way.
    bool started_ = false;
    double startedAt_ = 0;
    int phase_ = 0;
    float clickX_ = 0, clickY_ = 0;
    std::string releaseKey_;
    Vec2 mark_;
    double clockMark_ = 0;
    std::uint64_t frameMark_ = 0;
    std::chrono::steady_clock::time_point realMark_;
    double cpuMark_ = 0;
    std::size_t writesMark_ = 0;
    const Canvas* picture_ = nullptr;
    Vec2 lastPosition_;
    int heldMods_ = 0;
    int padIndex_ = -1;
    _SDL_Joystick* pad_ = nullptr;
    std::chrono::steady_clock::time_point started_real_;
    double started_play_ = 0;          // the engine's unscaled time when the step began
    std::set<std::string> driveKeys_;  // held by drive_to ... keys
    std::vector<double> frameTimes_;   // frame_times; empty for the real time
    std::size_t nextFrameTime_ = 0;
    // Full-screen ads that have held the screen, and banners that have shown.
    int adsAsked_ = 0, adsUnasked_ = 0, bannersSeen_ = 0;
    const void* adWorld_ = nullptr;  // the simulation whose ad was on top last
    std::uint64_t adOnTop_ = 0;      // and that ad's id (0: none)
    bool bannerShown_ = false;
    double scriptStartedPlay_ = -1;  // the engine's unscaled time at the first step
};

}  // namespace haul
