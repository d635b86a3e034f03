#pragma once
// A place on the route where the level's story moves on when the player's vehicle arrives:
// cargo loaded or unloaded, a trailer dropped, passengers picked up or set down, the next
// goal shown. It sits on an object with a trigger BoxCollider.
#include <vector>

#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/RegistryFwd.h"

namespace haul {

class VehicleController;

class MissionZone : public Component {
public:
    /// Only a vehicle towing a trailer counts (cargo is loaded onto, or taken off, the trailer).
    bool needsTrailer = false;
    /// The trailer is unhitched here.
    bool detachTrailer = false;
    /// The vehicle must have slowed below this speed (units/s) inside the zone; 0 for any speed.
    float maxSpeed = 0;
    /// Set active, then inactive, when the zone is reached.
    std::vector<Ref<GameObject>> show;
    std::vector<Ref<GameObject>> hide;
    /// Reached once only; otherwise on every arrival.
    bool once = true;
    bool reached = false;

    /// A collider entered the zone: a vehicle that meets the conditions reaches it now; one
    /// that does not yet (still too fast, or its trailer unhitched) is watched while it stays inside.
    void OnTriggerEnter(Collider& other) override;
    /// Each physics step: checks a watched vehicle.
    void FixedUpdate() override;
    static void registerType(TypeBuilder<MissionZone>& t);

private:
    bool ready(VehicleController& v) const;
    bool inside(VehicleController& v) const;
    void reach(VehicleController& v);

    Ref<VehicleController> waiting_;
};

}  // namespace haul
