#include "vehicle/VehicleCamera.h"

#include <algorithm>
#include <bit>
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

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

/// The places are keyed by their distance from a place the vehicle was at, again once it is
/// this many units away: the farther, the more places the search below looks at.
constexpr double kReanchor = 6;

constexpr auto byKey = [](const auto& a, const auto& b) {
    return a.key < b.key || (a.key == b.key && a.index < b.index);
};

/// Sorts a list that is nearly in order, as after the keys moved a little.
template <class T>
void insertionSort(std::vector<T>& list) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        T item = list[i];
        std::size_t j = i;
        for (; j > 0 && byKey(item, list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = item;
    }
}

}  // namespace

float VehicleCamera::widestHeight() const { return std::clamp(maxViewHeight, viewHeight, viewHeight * kMaxZoom); }

void VehicleCamera::shake(float strength) {
    if (keys::get(keys::ReducedMotion) == 1) return;
    for (VehicleCamera* c : FindObjectsOfType<VehicleCamera>())
        c->shakeLeft = std::clamp(std::max(c->shakeLeft, strength), 0.0f, 1.0f);
}

void VehicleCamera::keyFrom(double x, double y) {
    anchorX_ = x, anchorY_ = y;
    for (Placed& p : byDistance_) {
        const double dx = p.x - x, dy = p.y - y;
        p.key = std::sqrt(dx * dx + dy * dy);
    }
}

void VehicleCamera::LateUpdate() {
    // The components of the camera and of what it follows, and the first vehicle in play,
    // looked up again only with a new live version or another target.
    GameObject* t = target.get();
    const std::uint64_t live = liveVersion();
    if (!t || !t->activeInHierarchy()) {
        if (firstAt_ != live) {
            auto* v = FindObjectOfType<VehicleController>();
            firstVehicle_ = v ? &v->gameObject() : nullptr;
            firstAt_ = live;
        }
        t = firstVehicle_;
    }
    if (lookedAt_ != live || lookedFor_ != t) {
        view_ = gameObject().GetComponent<Camera>();
        body_ = t ? t->GetComponent<Rigidbody>() : nullptr;
        vehicle_ = t ? t->GetComponent<VehicleController>() : nullptr;
        lookedAt_ = live, lookedFor_ = t;
    }
    Camera* view = view_;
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
    Rigidbody* rb = body_;
    VehicleController* vc = vehicle_;
    Vec2 velocity = rb ? rb->velocity : facing * (vc ? vc->speed : 0.0f);
    float speed = velocity.length();
    Vec2 travel = speed > kMovingSpeed ? velocity * (1 / speed) : (vc && vc->speed < -0.5f ? facing * -1.0f : facing);

    const bool newTarget = following_.get() != t;
    if (newTarget) following_ = t;
    const bool snap = newTarget || followSpeed <= 0;
    const float dt = Time::deltaTime();
    if (!easedMade_ || bitsOf(dt) != easedFor_[0] || bitsOf(followSpeed) != easedFor_[1]) {
        eased_[0] = 1.0f - std::exp(-kTurnRate * dt);
        eased_[1] = 1.0f - std::exp(-followSpeed * dt);
        eased_[2] = 1.0f - std::exp(-kZoomRate * dt);
        easedFor_[0] = bitsOf(dt), easedFor_[1] = bitsOf(followSpeed), easedMade_ = true;
    }
    auto approach = [&](int which) { return snap ? 1.0f : eased_[which]; };

    // Turned by the angle between them, so that a reversal (the way of travel exactly
    // opposite the look) turns the look as well.
    float between = std::atan2(direction_.x * travel.y - direction_.y * travel.x, dot(direction_, travel));
    direction_ = rotate(direction_, between * approach(0) / kDegToRad);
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
        if (rolesAt_ != live) {  // Role::liveVersion()
            roles_.clear();
            Role::each([&](Role& r) {
                roles_.push_back(&r);
                return true;
            });
            rolesAt_ = live;
            kinds_.assign(roles_.size(), -1);
            changed = true;     // the list below is made again
            placedAt_.clear();  // objects made since may stand where gone ones stood
        }
        // A role's name may be set while it is live: the kinds are read again when one was set.
        if (changed || renamesAt_ != Role::renames()) {
            for (std::size_t i = 0; i < roles_.size(); ++i) {
                const signed char kind = kindOf(roles_[i]->role());
                if (kind != kinds_[i]) kinds_[i] = kind, changed = true;
            }
            renamesAt_ = Role::renames();
        }
        bool relisted = false;  // ahead_ is not what it was
        if (changed) {
            listed_.clear();
            for (std::size_t i = 0; i < roles_.size(); ++i)
                if (kinds_[i] >= 0) listed_.push_back({&roles_[i]->gameObject(), kinds_[i]});
            relisted = listed_ != ahead_;
            ahead_.swap(listed_);
            aheadAt_.clear();
            for (const Ahead& a : ahead_) aheadAt_.push_back(&a.object->transform());
        }
        if (changed || followedMoves() != placedMoves_) {
            if (aheadAt_ != placedAt_)
                for (const Transform* t : aheadAt_)
                    for (const GameObject* o = &t->gameObject(); o; o = o->parent()) followTransform(o->transform());
            placesBefore_.swap(places_);
            places_.resize(ahead_.size());
            Transform::positions(aheadAt_.data(), places_.data(), ahead_.size());
            placedAt_ = aheadAt_;
            placedMoves_ = followedMoves();
            // By their distance from where the vehicle is; in the list's order when a place is
            // not a number. Kept as it is while the list and its places are, to the bit, what
            // they were: the search below finds the same from any anchor.
            auto same = [](Vec3 a, Vec3 b) {
                return bitsOf(a.x) == bitsOf(b.x) && bitsOf(a.y) == bitsOf(b.y) && bitsOf(a.z) == bitsOf(b.z);
            };
            if (relisted ||
                !std::equal(places_.begin(), places_.end(), placesBefore_.begin(), placesBefore_.end(), same)) {
                byDistance_.clear();
                sorted_ = true;
                for (std::size_t i = 0; i < places_.size(); ++i) {
                    const Vec3 q = places_[i];
                    sorted_ = sorted_ && std::isfinite(q.x) && std::isfinite(q.y);
                    byDistance_.push_back({0, q.x, q.y, std::uint32_t(i), ahead_[i].kind});
                }
                keyFrom(pos.x, pos.y);  // from a place not a number, sorted once it is one (below)
                if (sorted_ && std::isfinite(pos.x) && std::isfinite(pos.y))
                    std::sort(byDistance_.begin(), byDistance_.end(), byKey);
            }
        }
        // Keyed again from where the vehicle is once it is more than kReanchor from the anchor
        // (the order changes little: sorted again by insertion).
        double fromX = double(pos.x) - anchorX_, fromY = double(pos.y) - anchorY_;
        double moved = std::sqrt(fromX * fromX + fromY * fromY);
        if (sorted_ && !(moved <= kReanchor)) {
            keyFrom(pos.x, pos.y);
            insertionSort(byDistance_);
            moved = 0;
        }
        // The nearest ahead within the range, a turn before a goal as near, then the first in
        // the list. A place whose key (its distance from the anchor) is beyond the best
        // distance so far plus the vehicle's from the anchor is farther than the best (the
        // margins are far wider than the rounding of either distance), and so are the ones
        // after it.
        GameObject* next = nullptr;
        Vec2 nextAt;
        int nextKind = 0;
        std::uint32_t nextIndex = 0;
        float best = keepInViewRange;
        const double from = sorted_ ? moved : INFINITY;  // unsorted: every place is looked at
        auto cutFor = [&](float best) { return (from + best) * (1 + 1e-5) + 1e-6; };
        double cut = cutFor(best);
        for (const Placed& p : byDistance_) {
            if (p.key > cut) break;
            const Vec2 d{p.x - pos.x, p.y - pos.y};
            if (!(dot(d, direction_) > 0)) continue;  // behind: the cheaper test first
            // Far beyond the best so far by the squares (with room for their rounding): no root.
            const float square = d.x * d.x + d.y * d.y;
            if (square > best * best * 1.001f) continue;
            const float dist = d.length();
            if (dist < best ||
                (dist == best && next && (p.kind < nextKind || (p.kind == nextKind && p.index < nextIndex)))) {
                best = dist, next = ahead_[p.index].object, nextAt = {p.x, p.y}, nextKind = p.kind, nextIndex = p.index;
                cut = cutFor(best);
            }
        }
        if (next) {
            const Vec2 q = nextAt;  // where position() puts it: the places are this frame's
            float need = std::max(std::fabs(q.x - pos.x) / (2 * kFreeHalfWidth),
                                  std::fabs(q.y - pos.y) / (kFreeTop + kFreeBottom));
            height = std::clamp(std::max(height, need * 1.1f), viewHeight, widest);
            keepBoth(look.x, pos.x, q.x, kFreeHalfWidth * height, kFreeHalfWidth * height, 0.45f * kAspect * height);
            keepBoth(look.y, pos.y, q.y, kFreeBottom * height, kFreeTop * height, 0.44f * height);
        }
    }

    Transform& self = transform();
    float k = approach(1);
    Vec3 p;
    float a;  // its angle, which setPosition leaves as it is
    self.worldPlace(p, a);
    p.x -= shakeOffset.x, p.y -= shakeOffset.y;  // last frame's shake is not where it follows from
    // The shake: a quick wobble on two unrelated frequencies, fading with the square of what is left.
    shakeLeft = std::max(0.0f, shakeLeft - shakeFade * dt);
    const float clock = float(Time::time()), amount = shakeDistance * shakeLeft * shakeLeft;
    shakeOffset = {amount * std::sin(clock * 71.0f), amount * std::cos(clock * 53.0f)};
    // No turn to an angle it has: b - a is +0 for every finite a, as is its remainder.
    const float turnBy = bitsOf(a) == bitsOf(angle) && std::isfinite(a) ? 0.0f : turn(a, angle);
    // setPosition (at its own height p.z, which placeFlat keeps) then setAngleZ, in one call.
    Vec3 placedAt;
    float placedAngle;
    self.placeFlat({p.x + (look.x - p.x) * k + shakeOffset.x, p.y + (look.y - p.y) * k + shakeOffset.y}, a + turnBy * k,
                   placedAt, placedAngle);
    shownHeight = snap || shownHeight <= 0 ? height : shownHeight + (height - shownHeight) * approach(2);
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
