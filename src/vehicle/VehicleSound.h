#pragma once
// What the vehicle sounds like: an engine whose pitch and volume follow the engine speed
// (road speed through three gears, and the throttle), tyres that squeal in hard turns,
// slides and hard braking, a reversing alarm while it backs, a starter when the engine
// starts, a knock or a crash scaled by the impulse of each hit on a wall, each kind of
// thing hit on the road its own sound (a cone, a road block, a crate or bin), a grinding
// scrape for as long as the vehicle rubs along a wall, and a shake of the driving camera
// scaled to every hit (the oil barrel's explosion the strongest).
//
// The running sounds are looping sources of the vehicle (children with mixGroup "vehicle");
// hits and the starter fire on its effects source. Like every in-game effect, all of it
// follows the music switch of the settings, read afresh each frame; it also falls silent
// while the game is slowed or paused by a panel, and while the app is in the background.

#include <cstdint>
#include <string>

#include "platform/Audio.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/RegistryFwd.h"

namespace haul {

class VehicleController;

/// On the vehicle's root object, next to its VehicleController.
class VehicleSound : public Component {
public:
    Ref<AudioSource> engineSource;   ///< loops the engine clip
    Ref<AudioSource> tyreSource;     ///< loops the tyre squeal
    Ref<AudioSource> reverseSource;  ///< loops the reversing alarm
    Ref<AudioSource> effectsSource;  ///< hits and the starter, as one-shots
    Ref<AudioSource> scrapeSource;   ///< loops the scrape along a wall
    AudioClip engineStartClip;
    AudioClip lightImpactClip;
    AudioClip heavyImpactClip;
    AudioClip coneHitClip;     ///< a cone ("Cone") knocked
    AudioClip barrierHitClip;  ///< a road block ("RoadBlock") struck
    AudioClip propHitClip;     ///< any other prop (a crate, a bin)

    // The engine. Pitch 1 is the clip's idle; volumes are the source's, 0 to 1.
    float idlePitch = 1;
    float maxPitch = 2.5f;         ///< at the top of a gear
    float idleVolume = 0.18f;      ///< about the music's level
    float fullVolume = 0.45f;      ///< at full throttle and top speed
    float engineResponse = 0.18f;  ///< seconds for the engine speed to follow (time constant)

    // The tyres: the sideways grip used, in units/s² (the turn's pull) and units/s (a slide).
    float squealFrom = 9;    ///< the pull at which the tyres start to squeal
    float squealFull = 16;   ///< and at which they squeal loudest
    float slideFrom = 1.5f;  ///< a sideways slide that squeals on its own
    float tyreVolume = 0.35f;

    float scrapeVolume = 0.4f;  ///< at scrapeFullSpeed along the wall
    float scrapeFullSpeed = 8;

    float reverseVolume = 0.4f;
    float reverseFrom = 0.4f;  ///< backing faster than this (units/s) sounds the alarm

    // Hits, by the impulse on the vehicle (mass × change of velocity, kg·units/s).
    float minImpulse = 2500;     ///< quieter knocks are not heard
    float heavyImpulse = 12000;  ///< from here on a crash, not a knock
    float fullImpulse = 24000;   ///< the loudest hit

    /// Read-only: the kind of the last hit heard or felt: "wall", "cone", "barrier", "prop",
    /// "explosion" (empty before the first).
    std::string lastHit;
    /// Read-only: a wall is being scraped along now.
    bool scraping = false;

    /// Read-only: the engine runs (started by StartEngine or the first throttle).
    bool engineRunning = false;
    /// Read-only: the engine speed, 0 at idle to 1 at the top of a gear.
    float engineSpeed = 0;

    /// Starts the engine of the scene's vehicle (the engine-start control binds this).
    static void StartEngine();
    /// Starts this vehicle's engine: the starter sounds once, then the engine runs.
    void startEngine();

    /// Start: finds the vehicle's controller and body.
    void Start() override;
    /// Each physics step, before the world steps: remembers the velocity that a hit changes.
    void FixedUpdate() override;
    /// Each frame: the engine, tyre and reversing sounds follow the vehicle.
    void Update() override;
    /// Disabled (or the level left): the running sounds stop.
    void OnDisable() override;
    /// On contact: a hit sounds by its impulse.
    void OnCollisionEnter(Collision& collision) override;
    /// The window lost or regained the focus (the app paused or resumed): silent meanwhile.
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    /// The engine speed for a road speed (0 to 1 of top speed) and throttle (0 to 1): each of
    /// three gears runs from low to high revs; the throttle revs it a little further.
    static float engineSpeedFor(float speedShare, float throttle);
    /// How loud the tyres are, 0 to 1, for the pull of the turn and the sideways slide.
    float squealFor(float pull, float slide) const;
    /// The volume scale of a hit of this impulse, 0 (not heard) to 1.
    float impactVolumeFor(float impulse) const;
    /// The kind of hit a contact with this object is: "explosion" (tagged "OilBarrel"),
    /// "cone", "barrier" and "prop" (tagged "Props", by name), else "wall".
    static std::string hitKindOf(const GameObject& other);

    static void registerType(TypeBuilder<VehicleSound>& t);

    /// A box collider's outline in the world: its corners, the normals of its first two edges
    /// (the axes two boxes are held apart on) and its own extent along each.
    struct Outline {
        Vec2 corner[4];
        Vec2 axis[2];
        float lo[2], hi[2];
    };
    /// An object's outline, kept while no transform up from it has been set (their write counts)
    /// and its box keeps its size and centre.
    struct KeptOutline {
        Outline outline;
        bool made = false;
        std::uint64_t writes = 0;
        Vec2 size, center;
        /// Makes the outline again unless nothing it comes from has changed; true when it did.
        bool update(const GameObject& o, const BoxCollider& box);
    };

private:
    bool audible() const;
    void silence();
    void keepPlaying(AudioSource* source, float volume, float pitch);
    void scrape();
    bool touchesWall(const GameObject& wall);

    Ref<VehicleController> vehicle_;
    Ref<Rigidbody> body_;
    Vec2 velocityBefore_;
    float easedFor_ = 0, easeFactor_ = 0;  // 1 - exp(easedFor_): how far the revs follow in a frame
    double startedAt_ = 0;                 // scaled time the engine was started
    double lastHit_ = -1;                  // scaled time of the last hit heard
    Ref<GameObject> wall_;                 // the wall last hit, watched while the vehicle rubs along it
    // The vehicle's own box collider, found again whenever the live version moved, and its
    // outline (remade at physics steps, when it moves).
    Ref<BoxCollider> ownBox_;
    std::uint64_t ownBoxAt_ = 0;
    KeptOutline own_;
    // The wall `outlined_` with its box collider `wallBox_`, found again whenever the live
    // version moved (objects or components made or gone, one moved to another parent), and its
    // outline (remade every scrape for a wall that moves with a body).
    const GameObject* outlined_ = nullptr;
    Ref<BoxCollider> wallBox_;
    std::uint64_t wallAt_ = 0;
    KeptOutline wallOutline_;
    bool touched_ = false;  // the two outlines touch, as last made
    bool inFront_ = true;   // the app has the focus and is not paused
};

}  // namespace haul
