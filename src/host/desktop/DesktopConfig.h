#pragma once
// The desktop's own settings, kept apart from the saved progress: the window (size, position,
// fullscreen), the volumes and the key bindings. They live in a human-readable JSON file,
// $XDG_CONFIG_HOME/haul/desktop.json (else ~/.config/haul/desktop.json):
//
//   {
//     "window": {"fullscreen": false, "width": 1280, "height": 720, "x": 100, "y": 80,
//                "resolution": "full"},
//     "volume": {"master": 1.0, "music": 1.0, "effects": 1.0},
//     "keys": {"throttle": ["W", "Up"], "reverse": ["S", "Down"], "steer_left": ["A", "Left"],
//              "steer_right": ["D", "Right"], "brake": ["Space"], "horn": ["H"],
//              "lights": ["L"], "pause": ["Escape"]},
//     "pad": {"brake": ["x"], "horn": ["y"], "lights": ["leftshoulder", "rightshoulder"],
//             "pause": ["start"]},
//     "ads": {"demo": false}
//   }
//
// Keys are SDL's scancode names: the place of a key on the keyboard, not its letter, so the
// driving keys sit where WASD sits on any layout; gamepad buttons are SDL's button names (the
// sticks and triggers drive as they are). An action has at most two keys and two buttons.
// "ads.demo" brings the simulated ads back (AdSims.h). "window.resolution" is "full" (the
// window's own pixels) or "balanced" (drawn smaller and scaled up, for a slow machine; Window.h). A missing file or
// entry takes its default. A file that cannot be read as a whole (not JSON, not an object) is reported, kept beside as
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
        bool balanced = false;    // the "balanced" resolution, else "full"
        friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
    } window;
    struct Volumes {
        float master = 1, music = 1, effects = 1;
        friend bool operator==(const Volumes&, const Volumes&) = default;
    } volume;
    using Bindings = std::array<std::vector<int>, kActionCount>;
    /// SDL scancodes per action, in the order of Action.
    Bindings keys = defaultKeys();
    /// SDL gamepad buttons per action.
    Bindings pad = defaultPad();
    /// The simulated ads show as they are, not only the rewarded videos asked for.
    bool demoAds = false;

    /// Keys or buttons an action can have.
    static constexpr std::size_t kMaxBindings = 2;
    static Bindings defaultKeys();
    static Bindings defaultPad();
    friend bool operator==(const DesktopConfig&, const DesktopConfig&) = default;

    /// The actions a scancode is bound to.
    std::vector<Action> actionsOf(int scancode) const;

    /// What a rebinding did to another action: the key or button came from `from`, which got
    /// `given` in its place (-1: nothing, it lost the key).
    struct Swap {
        std::optional<Action> from;
        int given = -1;
    };
    /// Puts the key into the action's slot (0 or 1; past its last key: one more, up to two).
    /// A key of another action is swapped: that action gets the key the slot held before.
    static Swap rebind(Bindings& bindings, Action a, std::size_t slot, int code);
    Swap rebindKey(Action a, std::size_t slot, int scancode) { return rebind(keys, a, slot, scancode); }
    Swap rebindPad(Action a, std::size_t slot, int button) { return rebind(pad, a, slot, button); }
    /// Every key and button back to its default.
    void resetBindings() {
        keys = defaultKeys();
        pad = defaultPad();
    }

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
