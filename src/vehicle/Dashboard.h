#pragma once
// The dashboard over the driving view: the speed, and in its full display mode the driving
// controls kept on screen until the level is complete.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

class VehicleController;

class Dashboard : public Component {
public:
    /// Full display mode: each frame, while Prefs "controllerButtons" is 0, shows
    /// drivingControls; while it is 1, leaves them as they are (hidden by the completion flow).
    bool fullDisplay = true;
    Ref<GameObject> drivingControls;
    /// Shows the speed of the vehicle being driven, whole km/h (one unit is one metre).
    Ref<Text> speedText;

    /// Each frame.
    void Update() override;
    static void registerType(TypeBuilder<Dashboard>& t);

private:
    Ref<VehicleController> vehicle_;
};

}  // namespace haul
