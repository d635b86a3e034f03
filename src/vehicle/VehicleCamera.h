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
    // The live roles as each() gave them, at the roles' live version rolesAt_.
    std::vector<Role*> roles_;
    std::uint64_t rolesAt_ = 0;
    std::vector<signed char> kinds_;  // each role's kind when ahead_ was made
    // This frame's turns and goals, with their transforms and places (kept for their memory).
    struct Ahead {
        GameObject* object;
        int kind;  // 0 a turn, 1 a goal
    };
    std::vector<Ahead> ahead_;
    std::vector<const Transform*> aheadAt_;
    std::vector<Vec3> places_;
    // The transforms places_ were taken of, each followed with its parents, and the count of
    // followed moves then: while both stand, the places are where they were.
    std::vector<const Transform*> placedAt_;
    std::uint64_t placedMoves_ = 0;
    // places_ sorted by x, or by y when they spread wider along it (alongY_), then by their
    // place in ahead_; sorted only when every place is a number (sorted_).
    struct Placed {
        float key, x, y;
        std::uint32_t index;
    };
    std::vector<Placed> byX_;
    bool sorted_ = false, alongY_ = false;
};

}  // namespace haul
