#pragma once
// The desktop's own settings, kept apart from the saved progress: the window (size, position,
// fullscreen), the volumes and the key bindings. They live in a human-readable JSON file,
// $XDG_CONFIG_HOME/haul/desktop.json (else ~/.config/haul/desktop.json):
//
//   {
//     "window": {"fullscreen": false, "width": 1280, "height": 720, "x": 100, "y": 80},
//     "volume": {"master": 1.0, "music": 1.0, "effects": 1.0},
//     "keys": {"throttle": ["W", "Up"], "reverse": ["S", "Down"], "steer_left": ["A", "Left"],
//              "steer_right": ["D", "Right"], "brake": ["Space"], "horn": ["H"],
//              "lights": ["L"], "pause": ["Escape"]}
//   }
//
// Keys are SDL's scancode names: the place of a key on the keyboard, not its letter, so the
// driving keys sit where WASD sits on any layout. A missing file or entry takes its default.
// A file that cannot be read as a whole (not JSON, not an object) is reported, kept beside as
// desktop.json.damaged and replaced by the defaults; a single bad entry is reported and takes
// its default. Nothing here touches the saved progress.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace haul {

/// What a key or a gamepad button does in play.
enum class Action { Throttle, Reverse, SteerLeft, SteerRight, Brake, Horn, Lights, Pause };
inline constexpr int kActionCount = 8;

/// The action's name in the file, in the options screen and on a button's `shortcut`.
const char* actionName(Action a);
/// The label the options screen shows.
const char* actionLabel(Action a);
std::optional<Action> actionNamed(const std::string& name);

struct DesktopConfig {
    struct WindowPlace {
        bool fullscreen = false;
        int width = 1280, height = 720;
        std::optional<int> x, y;  // none: centred
        friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
    } window;
    struct Volumes {
        float master = 1, music = 1, effects = 1;
        friend bool operator==(const Volumes&, const Volumes&) = default;
    } volume;
    /// SDL scancodes per action, in the order of Action.
    std::array<std::vector<int>, kActionCount> keys = defaultKeys();

    static std::array<std::vector<int>, kActionCount> defaultKeys();
    friend bool operator==(const DesktopConfig&, const DesktopConfig&) = default;

    /// The actions a scancode is bound to.
    std::vector<Action> actionsOf(int scancode) const;
    /// Binds the action to this one key alone, taking the key from any other action.
    void rebind(Action a, int scancode);

    /// The settings file under a configuration folder (XDG_CONFIG_HOME).
    static std::filesystem::path fileIn(const std::filesystem::path& configHome);
    /// $XDG_CONFIG_HOME, else ~/.config, else ./.config.
    static std::filesystem::path configHome();

    /// Reads the file; problems go to `report` (one line each, naming the file).
    static DesktopConfig load(const std::filesystem::path& file, std::vector<std::string>& report);
    /// Writes the file whole (through a temporary file, so a crash leaves the old one); false
    /// with the reason in `error` when it cannot.
    bool save(const std::filesystem::path& file, std::string& error) const;

    std::string toJson() const;
    /// Reads settings from JSON text; `report` gets what was wrong, each defaulted.
    static DesktopConfig fromJson(const std::string& text, const std::string& where, std::vector<std::string>& report,
                                  bool& damaged);
};

}  // namespace haul
