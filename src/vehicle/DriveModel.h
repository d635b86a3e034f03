#pragma once
// The tyre and engine model of a top-down vehicle, apart from the engine's bodies so that it
// can be checked on its own: from the vehicle's motion in its own frame and the driver's
// input it gives the accelerations and the turn rate for one physics step.
#include <vector>

#include "platform/Math.h"
#include "common/VehicleContract.h"

namespace haul {

class DriveModel {
public:
    /// How a vehicle drives. Speeds in units per second, accelerations in units per second².
    struct Tuning {
        float maxSpeed = 24;             ///< forward top speed
        float maxReverseSpeed = 7;       ///< backward top speed
        float acceleration = 9;          ///< at full throttle from rest; falls to 0 at top speed
        float brakeDeceleration = 22;    ///< at full brake (brakes stop the vehicle, never reverse it)
        float coastDeceleration = 1.5f;  ///< rolling resistance with neither throttle nor brake
        float grip = 0.8f;               ///< share of the sideways velocity the tyres take away each step, 0 to 1
        float maxSteerAngle = 35;        ///< degrees of the front wheels at full lock, at low speed
        float highSpeedSteerAngle = 15;  ///< degrees of full lock from steerFadeTo up
        float steerFadeFrom = 12;        ///< full lock is maxSteerAngle up to this speed,
        float steerFadeTo = 24;          ///< and falls evenly to highSpeedSteerAngle at this one
        float wheelBase = 3;             ///< units between the axles
        float maxCornering = 16;         ///< sideways acceleration the tyres hold; caps the turn rate at speed
        float steerSpeed = 2.5f;         ///< steering travel per second, full lock being 1
    };
    /// The vehicle's motion in its own frame.
    struct Motion {
        float forwardSpeed = 0;  ///< along its up axis
        float sideSpeed = 0;     ///< along its right axis
    };
    /// What one physics step asks of the body.
    struct Command {
        float forwardAcceleration = 0;
        float sideAcceleration = 0;
        float yawRate = 0;  ///< degrees per second, counter-clockwise positive
    };
    /// A box collider of the body, in the body's frame, for its turning inertia.
    struct Box {
        Vec2 size;
        Vec2 center;
    };

    /// Degrees of the front wheels at full lock at this speed (either way of travel): all of
    /// maxSteerAngle when slow, less at speed, so that a touch of the keys does not throw a
    /// fast vehicle about while a slow one still turns tight.
    static float steerLimit(const Tuning& tuning, float speed);
    /// Moves the steering (-1 left to 1 right) toward the wanted value by at most
    /// steerSpeed × dt, so that the wheels never jump from lock to lock.
    static float steer(float current, float wanted, float steerSpeed, float dt);
    /// The step's accelerations and turn rate. steering is the wheels' position (-1 to 1),
    /// input.throttle -1 (reverse) to 1, input.brake 0 to 1, dt the step in seconds.
    static Command drive(const Tuning& tuning, Motion motion, float steering, DriveInput input, float dt);
    /// Turning inertia about the centre of mass of a body of this mass made of equally dense
    /// boxes (the physics world gives every fixture the same density).
    static float inertia(float mass, const std::vector<Box>& boxes);
};

}  // namespace haul
