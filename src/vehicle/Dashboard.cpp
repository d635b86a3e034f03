#include "vehicle/Dashboard.h"

#include <cmath>
#include <string>

#include "common/PrefsKeys.h"
#include "platform/Registry.h"
#include "vehicle/VehicleController.h"

namespace haul {

void Dashboard::Update() {
    static keys::KeptInt controllerButtons(keys::controllerButtons);  // read each frame: kept till the store changes
    if (fullDisplay && controllerButtons.get() == 0)
        if (auto* group = drivingControls.get()) group->SetActive(true);

    if (auto* label = speedText.get()) {
        auto* v = vehicle_.get();
        if (!v || !v->gameObject().activeInHierarchy()) vehicle_ = v = FindObjectOfType<VehicleController>();
        int kmh = v ? int(std::lround(std::fabs(v->speed) * 3.6f)) : 0;
        label->text = std::to_string(kmh);
    }
}

void Dashboard::registerType(TypeBuilder<Dashboard>& t) {
    t.field("fullDisplay", &Dashboard::fullDisplay)
        .field("drivingControls", &Dashboard::drivingControls)
        .field("speedText", &Dashboard::speedText);
}
HAUL_REGISTER_COMPONENT(Dashboard)

}  // namespace haul
