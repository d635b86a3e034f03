#pragma once
// The developer-tools switch of the process (`haul play --dev-tools`, the runner's
// `devtools on|off`) and the component that obeys it: placed on the root of the developer
// camera part, it keeps the camera object active only while the tools are on. The camera's
// capture tool forces the time scale back to 1 every physics step, which would undo the slowed
// and paused states of play, so it must not run unless asked for.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class DevToolsGate : public Component {
public:
    /// The object shown only while the developer tools are on.
    Ref<GameObject> devCamera;

    /// Created: shows or hides devCamera by the switch.
    void Awake() override;
    /// Shows or hides devCamera by the switch now (when the switch changes in a loaded scene).
    void apply();
    void OnEnable() override;
    void OnDisable() override;

    static bool enabled();
    static void setEnabled(bool on);

    static void registerType(TypeBuilder<DevToolsGate>& t);
};

}  // namespace haul
