#pragma once
// What the game asks of whoever hosts it (the headless runner, the window): work to do at
// the start of every session, before the first scene (statics back to their first state,
// asset files named), and the developer-tools switch. Game code registers; hosts run.
#include <filesystem>
#include <functional>

namespace haul {

class Session {
public:
    struct Start {
        std::filesystem::path assetDir;
    };
    using StartHook = std::function<void(const Start&)>;
    using SwitchHook = std::function<void(bool)>;

    /// Work for the start of every session, in order of registration. Returns true, so that it
    /// can initialise a namespace-scope constant.
    static bool onStart(StartHook hook);
    /// Run by a host before its first scene: the developer tools off, then every start hook.
    static void start(const Start& start);

    /// The developer-tools switch of the process (`haul play --dev-tools`, the runner's
    /// `devtools on|off`).
    static bool devTools();
    /// Sets the switch and runs every change hook with the new value.
    static void setDevTools(bool on);
    static bool onDevToolsChanged(SwitchHook hook);
};

}  // namespace haul
