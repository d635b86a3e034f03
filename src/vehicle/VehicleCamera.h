#pragma once
// The driving camera: its object follows the vehicle being driven, top down, looking ahead in
// the direction of travel (farther, and a little wider, the faster it goes: never more than
// half again the height shown at rest, and eased in and out), and keeps the next turn or goal
// ahead in the part of the screen the HUD leaves free. A hit shakes it briefly, by the hit's
// force, unless the player chose reduced motion. What it shows is written to the Camera
// component on the same object.
#include <cstdint>
#include <vector>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/View.h"

namespace haul {

class Rigidbody;
class VehicleController;

class VehicleCamera : public Component {
public:
    /// The object followed; when none or not in play, the first vehicle in play.
    Ref<GameObject> target;
    /// Where the camera looks from at rest, relative to the target, in units: y ahead in the
    /// direction of travel (the target's frame when followRotation), x to its right.
    Vec2 offset{0, 6};
    /// How fast the camera closes the distance, per second; 0 follows rigidly.
    float followSpeed = 6;
    /// Turns with the target (heading up) instead of keeping north up.
    bool followRotation = false;
    /// The height of the world shown at rest, in units.
    float viewHeight = 60;
    /// Looks farther ahead by this many seconds of travel, up to maxLookAhead units in all.
    float lookAheadTime = 0.8f;
    float maxLookAhead = 16;
    /// Shows more of the world with speed: units of height per unit/s, up to maxViewHeight
    /// (which is held to at most kMaxZoom times viewHeight).
    float zoomPerSpeed = 0.8f;
    float maxViewHeight = 66;
    /// The widest view, as a multiple of the height at rest, whatever the scene asks.
    static constexpr float kMaxZoom = 1.5f;
    /// How far a full shake moves the view (units), and how fast a shake dies out (per second).
    float shakeDistance = 0.9f;
    float shakeFade = 2.5f;
    /// Read-only: the shake left now, 0 to 1, and the view's offset by it (units).
    float shakeLeft = 0;
    Vec2 shakeOffset;
    /// Keeps the nearest turn or goal ahead within this many units in the free part of the screen.
    float keepInViewRange = 80;
    /// The height shown now (after zoom), as given to the Camera.
    float shownHeight = 0;

    /// Each frame, after every Update: moves to the target.
    void LateUpdate() override;
    /// A hit of this strength (0 to 1 of the hardest) shakes every driving camera in play,
    /// unless reduced motion is on (the store's "ReducedMotion" is 1).
    static void shake(float strength);
    /// The widest height the camera shows for its settings.
    float widestHeight() const;
    static void registerType(TypeBuilder<VehicleCamera>& t);

private:
    Ref<GameObject> following_;  // the object followed last frame; a new one is snapped to
    Vec2 direction_{0, 1};       // the smoothed direction of travel
    // What the objects hold, looked up at the live version lookedAt_ (0: never) for the target
    // lookedFor_: components come and go, and objects become live or not, only with a new one.
    std::uint64_t lookedAt_ = 0, firstAt_ = 0;
    GameObject* lookedFor_ = nullptr;
    GameObject* firstVehicle_ = nullptr;  // the first vehicle in play, at firstAt_
    Camera* view_ = nullptr;
    Rigidbody* body_ = nullptr;
    VehicleController* vehicle_ = nullptr;
    // 1 - exp(-rate * dt) of the turn, the follow and the zoom, made (easedMade_) for the bits
    // of dt and followSpeed in easedFor_: made again when either changes.
    float eased_[3] = {0, 0, 0};
    std::uint32_t easedFor_[2] = {0, 0};
    bool easedMade_ = false;
    // The live roles as each() gave them, at the roles' live version rolesAt_, and their kinds
    // read at Role::renames() renamesAt_.
    std::vector<Role*> roles_;
    std::uint64_t rolesAt_ = 0, renamesAt_ = 0;
    std::vector<signed char> kinds_;  // each role's kind when ahead_ was made
    // This frame's turns and goals, with their transforms and places (kept for their memory).
    struct Ahead {
        GameObject* object;
        int kind;  // 0 a turn, 1 a goal
        friend bool operator==(const Ahead&, const Ahead&) = default;
    };
    std::vector<Ahead> ahead_, listed_;  // listed_: the list before, kept for its memory
    std::vector<const Transform*> aheadAt_;
    std::vector<Vec3> places_, placesBefore_;
    // The transforms places_ were taken of, each followed with its parents, and the count of
    // followed moves then: while both stand, the places are where they were.
    std::vector<const Transform*> placedAt_;
    std::uint64_t placedMoves_ = 0;
    // places_ with their kinds, by their distance from the anchor (a place the vehicle was at),
    // then by their place in ahead_; sorted only when every place is a number (sorted_).
    struct Placed {
        double key;
        float x, y;
        std::uint32_t index;
        int kind;
    };
    std::vector<Placed> byDistance_;
    double anchorX_ = 0, anchorY_ = 0;
    bool sorted_ = false;
    /// Keys byDistance_ by the distance from (x, y), the anchor from now on.
    void keyFrom(double x, double y);
};

}  // namespace haul
