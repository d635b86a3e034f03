#include "vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/Physics.h"
#include "common/PrefsKeys.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/View.h"
#include "vehicle/VehicleController.h"

namespace haul {

namespace {

/// Shortest signed turn from a to b, in degrees.
float turn(float a, float b) { return std::remainder(b - a, 360.0f); }

Vec2 flat(Vec3 v) { return {v.x, v.y}; }

/// 0 for a turn (kWaypointRole), 1 for a goal (kTargetRole), -1 for any other role.
signed char kindOf(const std::string& role) {
    if (role.size() == kWaypointRole.size())
        return std::memcmp(role.data(), kWaypointRole.data(), kWaypointRole.size()) == 0 ? 0 : -1;
    if (role.size() == kTargetRole.size())
        return std::memcmp(role.data(), kTargetRole.data(), kTargetRole.size()) == 0 ? 1 : -1;
    return -1;
}

/// The screen is at least this wide for its height (800 x 480 is 1.67, 1280 x 720 is 1.78).
constexpr float kAspect = 1.6f;
/// The part of the screen the HUD leaves free, around its centre, in screen heights: the
/// top bar above it, the controls in the bottom corners below it.
/// The column of buttons on the right (engine start, lights, horn) begins 0.5 screen heights
/// right of the centre at 1280 x 720, 0.47 at 800 x 480: the turn ahead stays left of it.
constexpr float kFreeHalfWidth = 0.45f, kFreeTop = 0.30f, kFreeBottom = 0.26f;
/// How fast the zoom (eased, never jumping) and the direction of the look follow, per second.
constexpr float kZoomRate = 2.5f, kTurnRate = 3;
/// Below this speed the look goes the way the vehicle faces.
constexpr float kMovingSpeed = 1.5f;

/// Along one axis: moves the centre as little as it can so that both the vehicle `a` and the
/// point `b` are within [c - below, c + above]; when both cannot fit, `b` sits at the edge
/// of that band and the vehicle stays within `screen` of the centre.
void keepBoth(float& centre, float a, float b, float below, float above, float screen) {
    float lo = std::max(a, b) - above, hi = std::min(a, b) + below;
    if (lo > hi) {
        float edge = b > a ? b - above : b + below;
        lo = hi = std::clamp(edge, a - screen, a + screen);
    }
    centre = std::clamp(centre, lo, hi);
}

}  // namespace

float VehicleCamera::widestHeight() const { return std::clamp(maxViewHeight, viewHeight, viewHeight * kMaxZoom); }

void VehicleCamera::shake(float strength) {
    if (keys::get(keys::ReducedMotion) == 1) return;
    for (VehicleCamera* c : FindObjectsOfType<VehicleCamera>())
        c->shakeLeft = std::clamp(std::max(c->shakeLeft, strength), 0.0f, 1.0f);
}

void VehicleCamera::LateUpdate() {
    GameObject* t = target.get();
    if (!t || !t->activeInHierarchy()) {
        auto* v = FindObjectOfType<VehicleController>();
        t = v ? &v->gameObject() : nullptr;
    }
    auto* view = gameObject().GetComponent<Camera>();
    if (!t) {
        if (view) view->viewHeight = shownHeight > 0 ? shownHeight : viewHeight;  // nothing to follow: at rest
        return;
    }

    Transform& goal = t->transform();
    Vec3 goalAt;
    float goalAngle;
    goal.worldPlace(goalAt, goalAngle);
    const Vec2 pos = flat(goalAt);
    const Vec2 facing = rotate({0, 1}, goalAngle);
    auto* rb = t->GetComponent<Rigidbody>();
    auto* vc = t->GetComponent<VehicleController>();
    Vec2 velocity = rb ? rb->velocity : facing * (vc ? vc->speed : 0.0f);
    float speed = velocity.length();
    Vec2 travel = speed > kMovingSpeed ? velocity * (1 / speed) : (vc && vc->speed < -0.5f ? facing * -1.0f : facing);

    bool snap = following_.get() != t || followSpeed <= 0;
    following_ = t;
    const float dt = Time::deltaTime();
    auto approach = [&](float rate) { return snap ? 1.0f : 1.0f - std::exp(-rate * dt); };

    // Turned by the angle between them, so that a reversal (the way of travel exactly
    // opposite the look) turns the look as well.
    float between = std::atan2(direction_.x * travel.y - direction_.y * travel.x, dot(direction_, travel));
    direction_ = rotate(direction_, between * approach(kTurnRate) / kDegToRad);
    direction_ = direction_.length() > 1e-3f ? direction_ * (1 / direction_.length()) : travel;

    float angle = followRotation ? goalAngle : 0.0f;
    Vec2 ahead = followRotation ? facing : direction_;
    float reach = std::min(offset.y + lookAheadTime * speed, std::max(offset.y, maxLookAhead));
    Vec2 right{ahead.y, -ahead.x};
    Vec2 look = pos + ahead * reach + right * offset.x;
    const float widest = widestHeight();
    float height = std::clamp(viewHeight + zoomPerSpeed * speed, viewHeight, widest);

    if (!followRotation) {
        // The nearest turn or goal ahead stays in the free part of the screen, with the vehicle:
        // the first nearest turn, unless a goal is nearer still (then the first nearest goal).
        // The roles first, then their places at once (turns and goals mostly share a parent).
        bool changed = false;
        if (rolesAt_ != Role::liveVersion()) {
            roles_.clear();
            Role::each([&](Role& r) {
                roles_.push_back(&r);
                return true;
            });
            rolesAt_ = Role::liveVersion();
            kinds_.assign(roles_.size(), -1);
            changed = true;     // the list below is made again
            placedAt_.clear();  // objects made since may stand where gone ones stood
        }
        // A role's name may be set while it is live: its kind is looked at every frame, the
        // list of turns and goals made again only when one changed.
        for (std::size_t i = 0; i < roles_.size(); ++i) {
            const signed char kind = kindOf(roles_[i]->role);
            if (kind != kinds_[i]) kinds_[i] = kind, changed = true;
        }
        if (changed) {
            ahead_.clear();
            aheadAt_.clear();
            for (std::size_t i = 0; i < roles_.size(); ++i)
                if (kinds_[i] >= 0)
                    ahead_.push_back({&roles_[i]->gameObject(), kinds_[i]}),
                        aheadAt_.push_back(&roles_[i]->gameObject().transform());
            places_.resize(ahead_.size());
        }
        if (changed || followedMoves() != placedMoves_) {
            if (aheadAt_ != placedAt_)
                for (const Transform* t : aheadAt_)
                    for (const GameObject* o = &t->gameObject(); o; o = o->parent()) followTransform(o->transform());
            Transform::positions(aheadAt_.data(), places_.data(), ahead_.size());
            placedAt_ = aheadAt_;
            placedMoves_ = followedMoves();
            // Along the axis they spread wider, for the window below; in the list's order when a
            // place is not a number.
            byX_.clear();
            sorted_ = true;
            float lo[2] = {0, 0}, hi[2] = {0, 0};
            for (std::size_t i = 0; i < places_.size(); ++i) {
                const Vec3 q = places_[i];
                sorted_ = sorted_ && std::isfinite(q.x) && std::isfinite(q.y);
                if (i == 0) lo[0] = hi[0] = q.x, lo[1] = hi[1] = q.y;
                lo[0] = std::min(lo[0], q.x), hi[0] = std::max(hi[0], q.x);
                lo[1] = std::min(lo[1], q.y), hi[1] = std::max(hi[1], q.y);
            }
            alongY_ = hi[1] - lo[1] > hi[0] - lo[0];
            for (std::size_t i = 0; i < places_.size(); ++i)
                byX_.push_back({alongY_ ? places_[i].y : places_[i].x, places_[i].x, places_[i].y, std::uint32_t(i)});
            if (sorted_)
                std::sort(byX_.begin(), byX_.end(), [](const Placed& a, const Placed& b) {
                    return a.key < b.key || (a.key == b.key && a.index < b.index);
                });
        }
        // The nearest of each kind, the first in the list among equals. Only the places within
        // the range across (with room for rounding) can be nearer than it: a window along one axis.
        GameObject* nearest[2] = {nullptr, nullptr};  // turn, goal
        std::uint32_t nearestAt[2] = {0, 0};
        float best[2] = {keepInViewRange, keepInViewRange};
        const bool windowed = sorted_ && std::isfinite(keepInViewRange) && keepInViewRange >= 0;
        const float across = keepInViewRange * 1.001f + 1e-3f, from0 = alongY_ ? pos.y : pos.x;
        std::size_t from = 0;
        if (windowed)
            from = std::partition_point(byX_.begin(), byX_.end(),
                                        [&](const Placed& p) { return p.key - from0 < -across; }) -
                   byX_.begin();
        for (std::size_t j = from; j < byX_.size(); ++j) {
            const Placed& p = byX_[j];
            const Vec2 d{p.x - pos.x, p.y - pos.y};
            if (windowed && p.key - from0 > across) break;
            if (!(dot(d, direction_) > 0)) continue;  // behind: the cheaper test first
            const int kind = ahead_[p.index].kind;
            // Far beyond the best so far by the squares (with room for their rounding): no root.
            const float square = d.x * d.x + d.y * d.y, limit = best[kind] * best[kind] * 1.001f;
            if (square > limit) continue;
            const float dist = d.length();
            if (dist < best[kind] || (dist == best[kind] && nearest[kind] && p.index < nearestAt[kind]))
                best[kind] = dist, nearest[kind] = ahead_[p.index].object, nearestAt[kind] = p.index;
        }
        GameObject* next = best[1] < best[0] ? nearest[1] : nearest[0];
        if (next) {
            Vec2 q = flat(next->transform().position());
            float need = std::max(std::fabs(q.x - pos.x) / (2 * kFreeHalfWidth),
                                  std::fabs(q.y - pos.y) / (kFreeTop + kFreeBottom));
            height = std::clamp(std::max(height, need * 1.1f), viewHeight, widest);
            keepBoth(look.x, pos.x, q.x, kFreeHalfWidth * height, kFreeHalfWidth * height, 0.45f * kAspect * height);
            keepBoth(look.y, pos.y, q.y, kFreeBottom * height, kFreeTop * height, 0.44f * height);
        }
    }

    Transform& self = transform();
    float k = approach(followSpeed);
    Vec3 p;
    float a;  // its angle, which setPosition leaves as it is
    self.worldPlace(p, a);
    p.x -= shakeOffset.x, p.y -= shakeOffset.y;  // last frame's shake is not where it follows from
    // The shake: a quick wobble on two unrelated frequencies, fading with the square of what is left.
    shakeLeft = std::max(0.0f, shakeLeft - shakeFade * dt);
    const float clock = float(Time::time()), amount = shakeDistance * shakeLeft * shakeLeft;
    shakeOffset = {amount * std::sin(clock * 71.0f), amount * std::cos(clock * 53.0f)};
    self.setPosition({p.x + (look.x - p.x) * k + shakeOffset.x, p.y + (look.y - p.y) * k + shakeOffset.y, p.z});
    self.setAngleZ(a + turn(a, angle) * k);
    shownHeight = snap || shownHeight <= 0 ? height : shownHeight + (height - shownHeight) * approach(kZoomRate);
    if (view) {
        view->viewHeight = shownHeight;
        view->followRotation = followRotation;
    }
}

void VehicleCamera::registerType(TypeBuilder<VehicleCamera>& t) {
    t.field("target", &VehicleCamera::target)
        .field("offset", &VehicleCamera::offset)
        .field("followSpeed", &VehicleCamera::followSpeed)
        .field("followRotation", &VehicleCamera::followRotation)
        .field("viewHeight", &VehicleCamera::viewHeight)
        .field("lookAheadTime", &VehicleCamera::lookAheadTime)
        .field("maxLookAhead", &VehicleCamera::maxLookAhead)
        .field("zoomPerSpeed", &VehicleCamera::zoomPerSpeed)
        .field("maxViewHeight", &VehicleCamera::maxViewHeight)
        .field("shakeDistance", &VehicleCamera::shakeDistance)
        .field("shakeFade", &VehicleCamera::shakeFade)
        .field("shakeLeft", &VehicleCamera::shakeLeft)
        .field("shakeOffset", &VehicleCamera::shakeOffset)
        .field("keepInViewRange", &VehicleCamera::keepInViewRange)
        .field("shownHeight", &VehicleCamera::shownHeight);
}
HAUL_REGISTER_COMPONENT(VehicleCamera)

}  // namespace haul
