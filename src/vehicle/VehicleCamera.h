#pragma once
// The driving camera: its object follows the vehicle being driven, top down.
#include "platform/Object.h"
#include "platform/Registry.h"

namespace haul {

class VehicleCamera : public Component {
public:
    /// The object followed; when none or not in play, the first vehicle in play.
    Ref<GameObject> target;
    /// Where the camera looks from, relative to the target, in units (in the target's frame
    /// when followRotation, else in the world's): a positive y looks ahead.
    Vec2 offset{0, 6};
    /// How fast the camera closes the distance, per second; 0 follows rigidly.
    float followSpeed = 6;
    /// Turns with the target (heading up) instead of keeping north up.
    bool followRotation = false;
    /// The height of the world shown, in units, for the renderer.
    float viewHeight = 60;

    /// Each frame, after every Update: moves to the target.
    void LateUpdate() override;
    static void registerType(TypeBuilder<VehicleCamera>& t);

private:
    Ref<GameObject> following_;  // the object followed last frame; a new one is snapped to
};

}  // namespace haul
