#pragma once
// What the view of the world reads from the scene: the camera it looks through and the roles
// objects play (the player's vehicle, the goals a guide points at, the turns ahead).
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

/// The camera the world is seen through, from above: the object's position is the centre of
/// the screen. Of the enabled cameras in play, the one of the highest priority is used.
class Camera : public Component {
public:
    /// How many scene units the screen is high.
    float viewHeight = 36;
    /// Turns with its object (the object's heading up) instead of keeping north up.
    bool followRotation = false;
    int priority = 0;
    /// "xy": looks down on the x-y plane. "xz": a free camera over the x-z plane (its x and z
    /// are the centre, its height y widens the view, its turn about y turns the view).
    std::string plane = "xy";
    static void registerType(TypeBuilder<Camera>& t);
};

/// A part an object plays, for the engine's tools and the runner: "player" (the vehicle
/// driven), "target" (a goal the guide points at while the role is enabled), "waypoint" (a
/// turn ahead the camera keeps in view).
class Role : public Component {
public:
    /// The part's name ("role" in scene files).
    const std::string& role() const { return role_; }
    void setRole(std::string role) {
        role_ = std::move(role);
        ++renames_;
    }
    /// Counts the names set: while it and liveVersion() stand, every live role has the name
    /// it had.
    static std::uint64_t renames() { return renames_; }
    /// Among targets, the lower rank is the one to reach first.
    float rank = 0;
    /// The object of the first live, enabled role of that name, in scene order; or nullptr.
    static GameObject* first(std::string_view role);
    /// The objects of every live, enabled role of that name, in scene order.
    static std::vector<GameObject*> all(std::string_view role);
    /// Calls visit(Role&) for every live, enabled role, in scene order, until it returns
    /// false; makes no list.
    template <class F>
    static void each(F&& visit) {
        eachLive([](Role& r, void* f) { return bool((*static_cast<std::remove_reference_t<F>*>(f))(r)); }, &visit);
    }
    static void eachLive(bool (*visit)(Role&, void*), void* context);
    /// Changes whenever the live, enabled roles may have changed (one added, destroyed,
    /// enabled or disabled, an object activated, deactivated or moved): while it stands, the
    /// roles each() visited are the ones it would visit, in the same order.
    static std::uint64_t liveVersion() { return detail::liveVersion(); }
    static void registerType(TypeBuilder<Role>& t);

private:
    std::string role_;
    static inline std::uint64_t renames_ = 0;
};

inline constexpr std::string_view kPlayerRole = "player";
inline constexpr std::string_view kTargetRole = "target";
inline constexpr std::string_view kWaypointRole = "waypoint";

}  // namespace haul
