#pragma once
// On the player's vehicle, after its CarCollisionDetection: tells the level-failed panel what
// the vehicle hit when a contact fails the level (a pedestrian, "Male" or "Female", or an
// object tagged "OilBarrel"). It changes nothing of the mission rules.
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/RegistryFwd.h"

namespace haul {

class HazardReporter : public Component {
public:
    /// After the physics step, once CarCollisionDetection has shown the failed panel.
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

    static void registerType(TypeBuilder<HazardReporter>& t);
};

}  // namespace haul
