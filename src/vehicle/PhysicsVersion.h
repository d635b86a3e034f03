#pragma once
// The version of how the vehicle pack drives. Raise it with every change to the vehicles'
// physics (bodies, forces, steering, hitches, their prefabs' values) that makes a recorded
// drive end otherwise: a recording names it beside its level's data, and a replay made before
// the change then says that the level changed instead of failing somewhere along the drive.
namespace haul::vehicle {

inline constexpr int kPhysicsVersion = 1;

}  // namespace haul::vehicle
