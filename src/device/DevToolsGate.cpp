/*
 * Keeps a list of the enabled gates and applies the session's switch to each when it changes, so
 * the camera object follows the switch within a loaded scene. Awake applies the current state
 * once, while OnEnable and OnDisable only join and leave the list.
 */
#include "device/DevToolsGate.h"

#include <algorithm>
#include <vector>

#include "platform/Registry.h"
#include "platform/Session.h"

namespace haul {

namespace {
// The enabled gates, which follow the switch when it changes.
std::vector<DevToolsGate*>& gates() {
    // Built on first use, so it exists whichever static initializer asks first.
    static std::vector<DevToolsGate*> all;
    return all;
}

const bool g_follows [[maybe_unused]] = Session::onDevToolsChanged([](bool) {
    // Loops over a copy, so a gate that joins or leaves the list during apply() cannot invalidate
    // the iteration.
    for (DevToolsGate* g : std::vector<DevToolsGate*>(gates())) g->apply();
});
}  // namespace

bool DevToolsGate::enabled() { return Session::devTools(); }
void DevToolsGate::setEnabled(bool on) { Session::setDevTools(on); }

void DevToolsGate::Awake() { apply(); }
void DevToolsGate::OnEnable() { gates().push_back(this); }
void DevToolsGate::OnDisable() { std::erase(gates(), this); }

void DevToolsGate::apply() {
    if (GameObject* camera = devCamera.get()) camera->SetActive(Session::devTools());
}

void DevToolsGate::registerType(TypeBuilder<DevToolsGate>& t) {
    t.field("devCamera", &DevToolsGate::devCamera).op("apply", &DevToolsGate::apply);
}
HAUL_REGISTER_COMPONENT(DevToolsGate)

}  // namespace haul
