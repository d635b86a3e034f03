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
//   key KEY down|up              a key event (the engine's key names)
//   press KEY                    down now, up in the next frame
//   mark                         remembers where the player's vehicle is
//   expect_moved UNITS           the vehicle is at least UNITS from the marked place
//   expect_scene NAME            NAME is the active scene
//   screenshot NAME              a capture of the screen (ScreenCapture)
//   quit                         closes the window
//
// A step that fails or times out prints FILE:LINE: and the reason, and the game quits with
// status 3.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "sim/Runner.h"

namespace haul {

class Engine;
class Window;
class SceneRenderer;

class PlayScript {
public:
    static constexpr int kFailureStatus = 3;

    /// Reads the script; throws std::runtime_error naming the file and the line when it cannot.
    PlayScript(std::filesystem::path file, Engine& engine, Window& window, SceneRenderer& renderer);

    /// Runs the steps that are due; called once per frame, before the engine's frame.
    void step();
    bool failed() const { return failed_; }
    bool done() const { return next_ >= lines_.size(); }

    /// The SDL key code of an engine key name, or 0.
    static int keycodeOf(const std::string& name);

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
    Vec2 vehiclePosition(bool& found) const;
    /// The centre of the drawn button, if it is the topmost thing there.
    bool clickable(const std::string& path, bool byText, float& x, float& y) const;
    bool pressAdControl();
    void pushMouse(int type, float canvasX, float canvasY);
    void pushKey(const std::string& name, bool down);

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
};

}  // namespace haul
