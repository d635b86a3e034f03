/*
 * Drives the vehicle's rigidbody from the player's input, once per physics step. FixedUpdate
 * splits the body's velocity into forward and sideways parts, merges keyboard and touch input,
 * eases the wheels, and has DriveModel turn these into accelerations and a turn rate, applied as a
 * force and a torque. Awake must have found the body first, or the step does nothing. The turning
 * inertia that scales the torque is kept between steps.
 */
#include "vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "vehicle/MobileControls.h"

namespace haul {

namespace {
// Share of the turn-rate error the step corrects: the rest lets a knock from a wall show.
constexpr float kYawResponse = 0.6f;

// type == "dynamic", its few bytes compared in line (a call to memcmp costs more than they do).
bool isDynamic(const std::string& type) {
    constexpr std::string_view kDynamic = "dynamic";
    // The sizes are compared first, so memcmp stays within both strings.
    return type.size() == kDynamic.size() && std::memcmp(type.data(), kDynamic.data(), kDynamic.size()) == 0;
}

// An inactive object drops its whole subtree. A collider attached to another body is skipped, but
// the walk still goes on into that object's children.
void collectBoxes(GameObject& o, Rigidbody& body, std::vector<DriveModel::Box>& out) {
    if (!o.activeInHierarchy()) return;
    Vec3 bp = body.transform().position();
    float ba = body.transform().angleZ();
    for (auto& c : o.components()) {
        auto* col = dynamic_cast<Collider*>(c.get());
        if (!col || !col->enabled() || col->attachedRigidbody() != &body) continue;
        Vec3 p = o.transform().position();
        // Turning the world offset back by the body's angle gives body coordinates: with the body
        // at (10, 5) turned a quarter left, a box at (8, 5) comes out 2 units ahead, at (0, 2).
        Vec2 local = rotate({p.x - bp.x, p.y - bp.y}, -ba) + col->center();
        Vec3 s = o.transform().localScale();
        out.push_back({{col->size().x * s.x, col->size().y * s.y}, local});
    }
    for (GameObject* child : o.children()) collectBoxes(*child, body, out);
}
}  // namespace

void VehicleController::Awake() { body_ = gameObject().GetComponent<Rigidbody>(); }

float VehicleController::inertiaOf(Rigidbody& body) {
    std::vector<DriveModel::Box> boxes;
    collectBoxes(body.gameObject(), body, boxes);
    return DriveModel::inertia(body.mass, boxes);
}

float VehicleController::turningInertia(Rigidbody& rb) {
    // The initial -1 matches no real mass, so the first step computes the inertia; after that only
    // a change of mass does.
    if (rb.mass != inertiaMass_) {
        inertia_ = inertiaOf(rb);
        inertiaMass_ = rb.mass;
    }
    return inertia_;
}

template <bool kSteering>
DriveInput VehicleController::read() {
    DriveInput in;
    if (!acceptInput) return in;
    in.throttle = Input::GetAxis(Input::axis("Vertical"));
    if constexpr (kSteering) in.steering = Input::GetAxis(Input::axis("Horizontal"));
    in.brake = Input::GetKey("space") ? 1.0f : 0.0f;
    MobileControls* mc = controls_.get();
    // The search repeats on each call for as long as no controls are found.
    if (!mc) controls_ = mc = FindObjectOfType<MobileControls>();
    if (mc) {
        DriveInput touch = kSteering ? mc->driveInput() : mc->pedals();
        in.throttle += touch.throttle;
        in.steering += touch.steering;
        // The stronger brake wins, while throttle and steering add up before clamping: 0.7 from
        // the keys and 0.6 by touch give 1.
        in.brake = std::max(in.brake, touch.brake);
    }
    in.throttle = std::clamp(in.throttle, -1.0f, 1.0f);
    in.steering = std::clamp(in.steering, -1.0f, 1.0f);
    in.brake = std::clamp(in.brake, 0.0f, 1.0f);
    return in;
}

DriveInput VehicleController::readInput() { return read<true>(); }
DriveInput VehicleController::readPedals() { return read<false>(); }

Vec2 VehicleController::rearHitchPosition() const {
    Vec3 p = transform().position();
    return Vec2{p.x, p.y} + rotate(rearHitch, transform().angleZ());
}

void VehicleController::FixedUpdate() {
    Rigidbody* rb = body_.get();
    // Leaving here keeps speed, steering and steerLimit at their last values.
    if (!rb || !isDynamic(rb->bodyType)) return;
    float dt = Time::deltaTime();
    const Turn heading(transform().angleZ());
    Vec2 forward = heading({0, 1}), right = heading({1, 0});
    DriveModel::Motion motion{dot(rb->velocity, forward), dot(rb->velocity, right)};
    speed = motion.forwardSpeed;
    sideSpeed = motion.sideSpeed;
    steerLimit = DriveModel::steerLimit(*this, speed);

    DriveInput in = readInput();
    // Starts from the last step's wheel position, and must come before drive(), which takes the
    // new one.
    steering = DriveModel::steer(steering, in.steering, steerSpeed, dt);
    DriveModel::Command cmd = DriveModel::drive(*this, motion, steering, in, dt);

    // Multiplying by mass makes the commanded acceleration the same for a light or a heavy body.
    rb->AddForce((forward * cmd.forwardAcceleration + right * cmd.sideAcceleration) * rb->mass);
    float yawError = (cmd.yawRate - rb->angularVelocity) * kDegToRad;  // rad/s
    // Dividing by dt makes one step close that share of the error: wanting 30 degrees/s while
    // turning at 10 gives 22 after the step, other forces aside.
    rb->AddTorque(turningInertia(*rb) * yawError / dt * kYawResponse);
}

// The tuning fields are inherited, hence the DriveModel::Tuning pointers. body_, controls_ and the
// kept inertia are not listed; Awake, read() and turningInertia() fill them.
void VehicleController::registerType(TypeBuilder<VehicleController>& t) {
    t.field("maxSpeed", &DriveModel::Tuning::maxSpeed)
        .field("maxReverseSpeed", &DriveModel::Tuning::maxReverseSpeed)
        .field("acceleration", &DriveModel::Tuning::acceleration)
        .field("brakeDeceleration", &DriveModel::Tuning::brakeDeceleration)
        .field("coastDeceleration", &DriveModel::Tuning::coastDeceleration)
        .field("grip", &DriveModel::Tuning::grip)
        .field("maxSteerAngle", &DriveModel::Tuning::maxSteerAngle)
        .field("highSpeedSteerAngle", &DriveModel::Tuning::highSpeedSteerAngle)
        .field("steerFadeFrom", &DriveModel::Tuning::steerFadeFrom)
        .field("steerFadeTo", &DriveModel::Tuning::steerFadeTo)
        .field("wheelBase", &DriveModel::Tuning::wheelBase)
        .field("maxCornering", &DriveModel::Tuning::maxCornering)
        .field("steerSpeed", &DriveModel::Tuning::steerSpeed)
        .field("acceptInput", &VehicleController::acceptInput)
        .field("rearHitch", &VehicleController::rearHitch)
        .field("speed", &VehicleController::speed)
        .field("sideSpeed", &VehicleController::sideSpeed)
        .field("steering", &VehicleController::steering)
        .field("steerLimit", &VehicleController::steerLimit);
}
HAUL_REGISTER_COMPONENT(VehicleController)

}  // namespace haul
