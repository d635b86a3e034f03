/*
 * Applies the level's rules when the vehicle touches something. Triggers are told apart by object
 * name, solid collisions by tag. The outcomes are sounds, effects on the object's children, coins,
 * damage, and panels opened through GamePlayController. Start must run first, as it looks up the
 * controllers and resets the counters. A missing SoundController only mutes the rules, but
 * GamePlayController is used without a check and has to be in the level.
 */
#include "game/CarCollisionDetection.h"

#include <string>

#include "common/Money.h"
#include "frontend/NumberFormat.h"
#include "common/PrefsKeys.h"
#include "game/GamePlayController.h"
#include "game/RoadMapArrows.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace haul {

namespace {

// Both the starting value of totalDamages and the hit count from which the watch-video panel is
// opened.
constexpr int kDamageLimit = 3;
constexpr int kCoinValue = 50;
constexpr double kFireSeconds = 5;
constexpr double kDamageNoticeSeconds = 3;

/// The child a rule shows, or none with an error line naming what the level lacks.
GameObject* childOf(GameObject& object, std::size_t index) {
    // A null result is passed on after the error line; show accepts it, so the rest of the rule
    // still runs.
    GameObject* child = object.GetChild(index);
    if (!child)
        Debug::LogError("CarCollisionDetection: '" + object.path() + "' has no child " + std::to_string(index) +
                        " for its \"" + object.name() + "\" rule");
    return child;
}

void show(GameObject* object) {
    if (object) object->SetActive(true);
}

/// Disables the object's box collider, so that its rule applies once.
void disableCollider(GameObject& object) {
    // The object stays in the scene and visible; only its collider stops reporting contacts.
    if (auto* box = object.GetComponent<BoxCollider>()) box->setEnabled(false);
    else Debug::LogError("CarCollisionDetection: '" + object.path() + "' has no BoxCollider to disable");
}

}  // namespace

// Takes a pointer to the SoundController method to play, which keeps the check for an absent
// controller in one place.
void CarCollisionDetection::sound(void (SoundController::*play)()) {
    if (SoundController* s = soundController.get()) (s->*play)();
}

void CarCollisionDetection::Start() {
    soundController = FindObjectOfType<SoundController>();
    gamePlayController = FindObjectOfType<GamePlayController>();
    roadMapArrows = FindObjectOfType<RoadMapArrows>();
    damageCount = 0;
    totalDamages = kDamageLimit;
    coinsScore = 0;
}

// Names must match exactly, and other names are ignored. Rules that destroy the object or disable
// its collider apply once; the others, such as "FireWork" or "DownHeart", run again on every
// entry.
void CarCollisionDetection::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    const std::string& name = object.name();
    if (name == "FireWork") {
        show(childOf(object, 0));
        show(childOf(object, 1));
        sound(&SoundController::FireSoundOn);
    } else if (name == "fire") {
        StartCoroutine(waitForDisbaleFire(&other).named("waitForDisbaleFire"));
    } else if (name == "Male") {
        if (auto* animator = object.GetComponent<Animator>()) animator->SetBool("Death", true);
        else Debug::LogError("CarCollisionDetection: '" + object.path() + "' has no Animator for \"Death\"");
        sound(&SoundController::manDeathSound);
        gamePlayController->levelFailedPanel_On();
    } else if (name == "Female") {
        sound(&SoundController::girlDeathSound);
        gamePlayController->levelFailedPanel_On();
    } else if (name == "Coin") {
        sound(&SoundController::CoinsSoundOn);
        // Each coin adds 50, so three coins show "150". The sum is kept in this component and is
        // not written to the store here.
        coinsScore = money::SaturatingAdd(coinsScore, kCoinValue);
        gamePlayController->coinsScoreText->text = numfmt::Format0(coinsScore);
        // Removing the coin keeps it from being counted again on a second pass.
        Destroy(&object);
    } else if (name == "CrossBarrier") {
        sound(&SoundController::CheckPointSound);
        Destroy(&object);
    } else if (name == "GoodJob") {
        sound(&SoundController::GoodJobSoundOn);
        Destroy(&object);
    } else if (name == "CylenderBarriers" || name == "ParkingRoad") {
        sound(&SoundController::CheckPointSound);
        disableCollider(object);
    } else if (name == "DownHeart" || name == "TurnStars") {
        sound(&SoundController::CheckPointSound);
        show(childOf(object, 0));
    } else if (name == "ParkPoint") {
        sound(&SoundController::CheckPointSound);
        show(childOf(object, 0));
        if (RoadMapArrows* arrows = roadMapArrows.get()) arrows->arrowsEnable();
        else Debug::LogError("CarCollisionDetection: no RoadMapArrows in the level for '" + object.path() + "'");
    } else if (name == "Clapping") {
        sound(&SoundController::ClappingSoundOn);
        Destroy(&object);
    }
}

void CarCollisionDetection::OnCollisionEnter(Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& object = *collision.gameObject;
    if (object.CompareTag("Props")) {
        damage(object);
    } else if (object.CompareTag("LevelComplete")) {
        gamePlayController->levelCompleteLoading->SetActive(true);
    } else if (object.CompareTag("OilBarrel")) {
        sound(&SoundController::BlastSoundOn);
        show(childOf(object, 0));
        gamePlayController->levelFailedPanel_On();
    }
}

void CarCollisionDetection::damage(GameObject& prop) {
    // Written for every prop hit, including those that stay below the limit.
    Debug::Log("levelfailed");
    const int before = damageCount;
    damageCount = money::SaturatingAdd(damageCount, 1);
    // The 2 is kDamageLimit - 1, because before is the count without this hit: hits one, two and
    // three leave 2, 1 and 0. A change of the limit has to change this number too.
    totalDamages = 2 - before;
    // Keeps the same prop from costing damage a second time.
    disableCollider(prop);
    if (damageCount >= kDamageLimit) {
        gamePlayController->watchVideoPanel_On();
        // The stored extra damage is looked at only from the third hit on. On that hit it lifts
        // totalDamages from 0 to 1, and clearing the key makes sure it is spent once.
        if (keys::get(keys::DamagesIncrease) == 1) {
            totalDamages += 1;
            keys::set(keys::DamagesIncrease, 0);
        }
    }
    gamePlayController->remainingDamagesText->text = numfmt::Format0(totalDamages);
    // Despite its name, this text shows the hits taken so far, and it stays at 3 once the limit is
    // passed.
    if (damageCount <= kDamageLimit) gamePlayController->remainingHeart->text = numfmt::Format0(damageCount);
    // Started by name, which must match the op string in registerType.
    StartCoroutine("damagesTextDestroy");
}

Routine CarCollisionDetection::waitForDisbaleFire(Ref<Collider> fire) {
    // Held as a Ref, not a raw pointer, because the object can be destroyed during the five-second
    // wait; it is looked up again before being hidden.
    Ref<GameObject> flame = childOf(fire->gameObject(), 0);
    if (!flame) co_return;
    flame->SetActive(true);
    co_await WaitForSeconds{kFireSeconds};
    if (GameObject* f = flame.get()) f->SetActive(false);
}

Routine CarCollisionDetection::damagesTextDestroy() {
    gamePlayController->damagesText->SetActive(true);
    co_await WaitForSeconds{kDamageNoticeSeconds};
    gamePlayController->damagesText->SetActive(false);
}

void CarCollisionDetection::registerType(TypeBuilder<CarCollisionDetection>& t) {
    t.field("soundController", &CarCollisionDetection::soundController)
        .field("gamePlayController", &CarCollisionDetection::gamePlayController)
        .field("roadMapArrows", &CarCollisionDetection::roadMapArrows)
        .field("damageCount", &CarCollisionDetection::damageCount)
        .field("totalDamages", &CarCollisionDetection::totalDamages)
        .field("coinsScore", &CarCollisionDetection::coinsScore)
        .op("damagesTextDestroy", &CarCollisionDetection::damagesTextDestroy);
}
HAUL_REGISTER_COMPONENT(CarCollisionDetection)

}  // namespace haul
