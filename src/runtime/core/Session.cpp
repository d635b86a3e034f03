/*
 * Holds the hooks and the developer tools switch that the whole process shares. Starting a session
 * first turns the switch off, which runs the switch hooks, and then runs the start hooks in the
 * order they were added.
 */
#include "platform/Session.h"

#include <vector>

namespace haul {

namespace {
struct Hooks {
    std::vector<Session::StartHook> start;
    std::vector<Session::SwitchHook> devTools;
    bool devToolsOn = false;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
}  // namespace

bool Session::onStart(StartHook hook) {
    hooks().start.push_back(std::move(hook));
    return true;
}

void Session::start(const Start& start) {
    setDevTools(false);
    for (auto& hook : hooks().start) hook(start);
}

bool Session::devTools() { return hooks().devToolsOn; }

void Session::setDevTools(bool on) {
    // Set before the hooks run, so a hook that asks devTools() gets the new value. The hooks run
    // even when the value stays the same.
    hooks().devToolsOn = on;
    for (auto& hook : hooks().devTools) hook(on);
}

bool Session::onDevToolsChanged(SwitchHook hook) {
    hooks().devTools.push_back(std::move(hook));
    return true;
}

}  // namespace haul
