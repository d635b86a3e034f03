#pragma once
// The mission events of the player's vehicle: trigger contacts (matched by the other
// object's name) give checkpoints, coins, cheers, fireworks and pedestrian hits; collision
// contacts (matched by the other object's tag) give damages from props, the finish and
// oil-barrel explosions. Keeps the level's damage and coin counters and writes them to the
// gameplay controller's HUD.
#include "audio/SoundController.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"

namespace haul {

class GamePlayController;
class RoadMapArrows;

class CarCollisionDetection : public Component {
public:
    /// Start: at the first frame of the vehicle's level; finds its partners and resets the counters.
    void Start() override;
    /// After the physics step that found the contact.
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

    /// Shows the fire's first child for 5 scaled seconds.
    Routine waitForDisbaleFire(Ref<Collider> fire);
    /// Shows the controller's damage notice for 3 scaled seconds.
    Routine damagesTextDestroy();

    /// The coin score of this level so far; read-only, for the results panel.
    int coins() const { return coinsScore; }

    static void registerType(TypeBuilder<CarCollisionDetection>& t);

private:
    friend class LevelAttempt;  // reads the coins and damages of the attempt
    void damage(GameObject& prop);
    void sound(void (SoundController::*play)());

    Ref<SoundController> soundController;        // found at start; may be absent
    Ref<GamePlayController> gamePlayController;  // found at start
    Ref<RoadMapArrows> roadMapArrows;            // the first found at start
    int damageCount = 0;                         // damages taken in this level
    int totalDamages = 3;                        // damages left, as shown
    int coinsScore = 0;                          // coin score of this level
};

}  // namespace haul
