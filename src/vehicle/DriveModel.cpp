#include "vehicle/DriveModel.h"

#include <algorithm>
#include <cmath>

namespace haul {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kStill = 0.5f;  // units/s: below this a vehicle counts as standing

float sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

/// Deceleration toward standstill that never overshoots it within one step.
float stopping(float speed, float deceleration, float dt) {
    return -sign(speed) * std::min(deceleration, std::fabs(speed) / dt);
}

/// Engine pull that fades to nothing at the top speed (quadratically, like air drag).
float pull(float speed, float top, float acceleration) {
    if (top <= 0) return 0;
    float r = std::clamp(std::fabs(speed) / top, 0.0f, 1.0f);
    return acceleration * (1 - r * r);
}
}  // namespace

float DriveModel::steer(float current, float wanted, float steerSpeed, float dt) {
    wanted = std::clamp(wanted, -1.0f, 1.0f);
    float step = std::max(0.0f, steerSpeed) * dt;
    return current + std::clamp(wanted - current, -step, step);
}

float DriveModel::steerLimit(const Tuning& t, float speed) {
    float v = std::fabs(speed);
    if (v <= t.steerFadeFrom) return t.maxSteerAngle;
    float low = std::min(t.highSpeedSteerAngle, t.maxSteerAngle);
    if (v >= t.steerFadeTo) return low;
    return t.maxSteerAngle + (low - t.maxSteerAngle) * (v - t.steerFadeFrom) / (t.steerFadeTo - t.steerFadeFrom);
}

DriveModel::Command DriveModel::drive(const Tuning& t, Motion m, float steering, DriveInput in, float dt) {
    Command c;
    if (dt <= 0) return c;
    float v = m.forwardSpeed;
    float throttle = std::clamp(in.throttle, -1.0f, 1.0f);
    float brake = std::clamp(in.brake, 0.0f, 1.0f);

    if (brake > 0) {
        c.forwardAcceleration = stopping(v, t.brakeDeceleration * brake, dt);
    } else if (throttle > 0) {
        // Forward throttle while rolling backward brakes first.
        c.forwardAcceleration = v < -kStill ? stopping(v, t.brakeDeceleration * throttle, dt)
                                            : throttle * pull(std::max(v, 0.0f), t.maxSpeed, t.acceleration);
    } else if (throttle < 0) {
        c.forwardAcceleration = v > kStill ? stopping(v, t.brakeDeceleration * -throttle, dt)
                                           : throttle * pull(std::min(v, 0.0f), t.maxReverseSpeed, t.acceleration);
    } else {
        c.forwardAcceleration = stopping(v, t.coastDeceleration, dt);
    }

    c.sideAcceleration = -std::clamp(t.grip, 0.0f, 1.0f) * m.sideSpeed / dt;

    // Bicycle model: the rear axle follows the front wheels, so the turn rate grows with the
    // speed and is zero at a standstill; the tyres' cornering limit caps it at speed.
    float angle = std::clamp(steering, -1.0f, 1.0f) * steerLimit(t, v) * kPi / 180;
    float rate = t.wheelBase > 0 ? v * std::tan(angle) / t.wheelBase : 0;  // rad/s, clockwise for right
    if (std::fabs(v) > kStill * 0.2f) {
        float cap = t.maxCornering / std::fabs(v);
        rate = std::clamp(rate, -cap, cap);
    }
    c.yawRate = -rate * 180 / kPi;
    return c;
}

float DriveModel::inertia(float mass, const std::vector<Box>& boxes) {
    float area = 0;
    Vec2 centroid;
    for (const Box& b : boxes) {
        float a = std::fabs(b.size.x * b.size.y);
        area += a;
        centroid = centroid + b.center * a;
    }
    if (area <= 0 || mass <= 0) return 0;
    centroid = centroid * (1 / area);
    float sum = 0;  // second moment of area about the centroid
    for (const Box& b : boxes) {
        float a = std::fabs(b.size.x * b.size.y);
        Vec2 d = b.center - centroid;
        sum += a * ((b.size.x * b.size.x + b.size.y * b.size.y) / 12 + d.x * d.x + d.y * d.y);
    }
    return mass * sum / area;
}

}  // namespace haul
