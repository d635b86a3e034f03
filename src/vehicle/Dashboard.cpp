#include "vehicle/Dashboard.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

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
        // Set only when the number changed: the speed is read every frame, shown as it moves.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, kmh).ptr;
        if (label->text != std::string_view(digits, std::size_t(end - digits))) label->text.assign(digits, end);
    }
}

void Dashboard::registerType(TypeBuilder<Dashboard>& t) {
    t.field("fullDisplay", &Dashboard::fullDisplay)
        .field("drivingControls", &Dashboard::drivingControls)
        .field("speedText", &Dashboard::speedText);
}
HAUL_REGISTER_COMPONENT(Dashboard)

}  // namespace haul
