/*
 * Turns the referenced rig a little on each frame.
 */
#include "frontend/GarageCameraRotation.h"

#include "platform/Registry.h"
#include "platform/Time.h"

namespace haul {

void GarageCameraRotation::Update() {
    // Delta time keeps the turn independent of the frame rate: speed 0.02 gives 1.8 degrees a
    // second.
    garageCameraRotation->transform().Rotate({0, 0, Time::deltaTime() * 90 * speed});
}

void GarageCameraRotation::registerType(TypeBuilder<GarageCameraRotation>& t) {
    t.field("garageCameraRotation", &GarageCameraRotation::garageCameraRotation)
        .field("speed", &GarageCameraRotation::speed);
}
HAUL_REGISTER_COMPONENT(GarageCameraRotation)

}  // namespace haul
