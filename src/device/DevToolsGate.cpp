#include "device/DevToolsGate.h"

namespace haul {

bool DevToolsGate::enabled_ = false;

bool DevToolsGate::enabled() { return enabled_; }
void DevToolsGate::setEnabled(bool on) { enabled_ = on; }

void DevToolsGate::Awake() { apply(); }

void DevToolsGate::apply() {
    if (GameObject* camera = devCamera.get()) camera->SetActive(enabled_);
}

void DevToolsGate::registerType(TypeBuilder<DevToolsGate>& t) {
    t.field("devCamera", &DevToolsGate::devCamera).op("apply", &DevToolsGate::apply);
}
HAUL_REGISTER_COMPONENT(DevToolsGate)

}  // namespace haul
