#pragma once
// The vehicle screen's turntable: turns a camera rig slowly about its own vertical axis.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class GarageCameraRotation : public Component {
public:
    Ref<GameObject> garageCameraRotation;  // the rig to turn
    float speed = 0.02f;                   // 90 x speed degrees per second of scaled time

    /// Each frame: turns the rig by scaled delta time x 90 x speed degrees about its own
    /// vertical axis (the z turn of the top-down plane).
    void Update() override;

    static void registerType(TypeBuilder<GarageCameraRotation>& t);
};

}  // namespace haul
