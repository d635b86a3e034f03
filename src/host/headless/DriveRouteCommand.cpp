// The runner's autopilot, `drive route [SECONDS]`: drives the player's vehicle through the
// active level with the player's own inputs (the Vertical and Horizontal axes held as a
// gamepad's stick and triggers would, the brake key, and START ENGINE pressed first as the
// desktop's first throttle presses it), never moving a body itself. It follows
// the level's route as the level marks it: the start, the turns (the "waypoint" roles, in
// order of rank) and the goals ("target" roles: the mission zones, stopped in until they
// count, and the finish, driven into), with the parked trailer hitched first where there is
// one (passed, pulled in ahead of it and reversed onto its hitch; one parked across the way at
// the kerb is driven past slowly with the tow point over its hitch). Where the route doubles back
// on itself (its last turn points back the way it came: a bay to back into), it pulls up at
// that turn and reverses the rest of the way. Its speed keeps to what each bend's radius allows.
// A drive that starts part way along (after an earlier `drive route` of a few seconds) goes on
// from the turns still ahead. It stops when the level is
// complete (GamePlayController.levelComplete), when it has failed (its failed panel shows),
// or after SECONDS of scaled play (default 300), and prints one line:
//
//   drive: LEVEL completed|not completed, TIME s, DAMAGES damages, REVERSES reverses, SPEED km/h
//
// TIME is the scaled play time to the level's completion (or to the end of the drive), SPEED
// the mean speed from the start to the finish (or to the end), REVERSES how many times the
// vehicle began rolling backward. Queries after a drive: drive.level, drive.completed,
// drive.time, drive.damages, drive.reverses, drive.speed (km/h).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/View.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/replay/ReplayModule.h"
#include "host/headless/Runner.h"

namespace haul {

namespace {

using Json = nlohmann::json;

constexpr float kPi = 3.14159265358979f;
constexpr float kKmh = 3.6f;  // one unit is a metre

Vec2 flat(Vec3 v) { return {v.x, v.y}; }

Component* componentOf(GameObject& o, std::string_view type) {
    for (auto& c : o.components())
        if (c->type().name == type) return c.get();
    return nullptr;
}

Json fieldOf(Component* c, std::string_view name) {
    if (!c) return Json();
    const FieldInfo* f = c->type().field(name);
    return f ? f->get(*c) : Json();
}

float number(Component* c, std::string_view name, float fallback) {
    Json v = fieldOf(c, name);
    return v.is_number() ? v.get<float>() : fallback;
}

bool flag(Component* c, std::string_view name) {
    Json v = fieldOf(c, name);
    return v.is_boolean() && v.get<bool>();
}

Component* firstLive(Engine& e, std::string_view type) {
    for (Component* c : e.liveComponents())
        if (c->type().name == type) return c;
    return nullptr;
}

/// Presses the shown button that starts the engine (its shortcut is the throttle), as the
/// player's first press of the throttle does on the desktop: the clock starts and the button
/// goes. Nothing when no such button shows.
void startEngine(Engine& e) {
    Button* shown = nullptr;
    for (Component* c : e.liveComponents())
        if (auto* b = dynamic_cast<Button*>(c);
            b && b->shortcut == "throttle" && b->interactable && b->gameObject().activeInHierarchy()) {
            shown = b;
            break;
        }
    if (!shown) return;
    replay::pressButton(e, *shown, DriverEvent::Kind::PointerDown);
    replay::pressButton(e, *shown, DriverEvent::Kind::Click);
    replay::pressButton(e, *shown, DriverEvent::Kind::PointerUp);
}

void walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (GameObject* c : o.children()) walk(*c, visit);
}

/// The route as a polyline through the start, the turns and the finish, read by station.
struct Path {
    std::vector<Vec2> points;
    std::vector<float> stations;

    void add(Vec2 p) {
        if (!points.empty() && (p - points.back()).length() < 0.5f) return;
        stations.push_back(points.empty() ? 0 : stations.back() + (p - points.back()).length());
        points.push_back(p);
    }
    float length() const { return stations.empty() ? 0 : stations.back(); }
    std::size_t segmentAt(float s) const {
        std::size_t i = 0;
        while (i + 2 < points.size() && s > stations[i + 1]) ++i;
        return i;
    }
    Vec2 direction(std::size_t i) const {
        Vec2 d = points[i + 1] - points[i];
        return d * (1 / std::max(1e-4f, d.length()));
    }
    /// The point at station s, offset units to the right of the line (straight on past the ends).
    Vec2 point(float s, float offset) const {
        std::size_t i = segmentAt(s);
        Vec2 d = direction(i);
        return points[i] + d * (s - stations[i]) + Vec2{d.y, -d.x} * offset;
    }
    /// Station and offset of p, on the nearest segment whose stations lie near `hint`.
    std::pair<float, float> locate(Vec2 p, float hint, float window) const {
        float best = 1e9f, station = 0, offset = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            float s0 = stations[i], s1 = stations[i + 1];
            if (s1 < hint - window || s0 > hint + window) continue;
            Vec2 d = direction(i);
            float lo = i == 0 ? -50.0f : 0.0f, hi = i + 2 == points.size() ? s1 - s0 + 50 : s1 - s0;
            float t = std::clamp(dot(p - points[i], d), lo, hi);
            Vec2 q = points[i] + d * t;
            float dist = (p - q).length();
            if (dist < best) best = dist, station = s0 + t, offset = dot(p - q, Vec2{d.y, -d.x});
        }
        return {station, offset};
    }
    /// The turn at point i (1 .. size-2), in degrees, 0 for straight on.
    float turnAt(std::size_t i) const {
        Vec2 a = direction(i - 1), b = direction(i);
        return std::fabs(std::atan2(a.x * b.y - a.y * b.x, dot(a, b))) * 180 / kPi;
    }
};

/// What the route asks for on the way, in order of station.
struct Goal {
    enum Kind { Hitch, Zone, Finish } kind;
    float station = 0;
    float offset = 0;
    GameObject* object = nullptr;
};

struct Result {
    std::string level;
    bool completed = false;
    double time = 0;
    int damages = 0;
    int reverses = 0;
    double speed = 0;  // km/h
};
std::optional<Result> last;

class Autopilot {
public:
    Autopilot(Runner& runner, double seconds) : runner_(runner), e_(runner.engine()), seconds_(seconds) {}

    Result drive() {
        Result r;
        vehicle_ = firstLiveVehicle();
        if (!vehicle_) throw ScriptError("drive route: no vehicle in play (load a level's scene first)");
        GameObject* level = vehicle_->parent();
        if (!level) throw ScriptError("drive route: the vehicle '" + vehicle_->path() + "' is in no level");
        r.level = level->name();
        controller_ = firstLive(e_, "GamePlayController");
        detection_ = componentOf(*vehicle_, "CarCollisionDetection");
        drive_ = componentOf(*vehicle_, "VehicleController");
        body_ = vehicle_->GetComponent<Rigidbody>();
        plan(*level);
        startEngine(e_);

        auto& axes = e_.input().axes;
        const auto saved = axes;
        const double start = e_.scaledTime(), startReal = e_.unscaledTime();
        double finishTime = -1, distance = 0;
        Vec2 was = position();
        bool backward = false;
        while (e_.scaledTime() - start < seconds_ && e_.unscaledTime() - startReal < seconds_ + 60) {
            if (complete()) break;
            if (failed()) break;
            step();
            runner_.runFrames(1);
            Vec2 now = position();
            if (finishTime < 0) distance += (now - was).length();
            was = now;
            if (finishTime < 0 && finishing()) finishTime = e_.scaledTime() - start;
            float v = speed();
            // Rolling back off the finish it has just touched is no reverse.
            if (!backward && v < -0.5f && finishTime < 0) backward = true, ++r.reverses;
            if (backward && v > -0.1f) backward = false;
        }
        axes = saved;
        e_.keyUp("space");
        r.completed = complete();
        r.time = e_.scaledTime() - start;
        double driven = finishTime > 0 ? finishTime : r.time;
        r.speed = driven > 0 ? distance / driven * kKmh : 0;
        r.damages = detection_ ? int(number(detection_, "damageCount", 0)) : 0;
        return r;
    }

private:
    GameObject* firstLiveVehicle() {
        GameObject* player = Role::first(kPlayerRole);
        if (player && componentOf(*player, "VehicleController")) return player;
        Component* c = firstLive(e_, "VehicleController");
        return c ? &c->gameObject() : nullptr;
    }

    Vec2 position() const { return flat(vehicle_->transform().position()); }
    float speed() const { return number(drive_, "speed", 0); }
    bool complete() const { return flag(controller_, "levelComplete"); }
    bool failed() const {
        Json p = fieldOf(controller_, "levelFailedPanel");
        GameObject* panel = p.is_string() ? e_.findByPath(p.get<std::string>()) : nullptr;
        return panel && panel->activeInHierarchy();
    }
    bool finishing() const {
        Json p = fieldOf(controller_, "levelCompleteLoading");
        GameObject* countdown = p.is_string() ? e_.findByPath(p.get<std::string>()) : nullptr;
        return countdown && countdown->activeInHierarchy();
    }

    /// Reads the route and its goals from the level.
    void plan(GameObject& level) {
        struct Mark {
            float rank;
            GameObject* object;
            bool finish;
        };
        std::vector<Mark> turns, targets;
        walk(level, [&](GameObject& o) {
            for (auto& c : o.components()) {
                auto* role = dynamic_cast<Role*>(c.get());
                if (!role) continue;
                if (role->role() == kWaypointRole) turns.push_back({role->rank, &o, false});
                if (role->role() == kTargetRole) targets.push_back({role->rank, &o, o.CompareTag("LevelComplete")});
            }
        });
        auto byRank = [](const Mark& a, const Mark& b) { return a.rank < b.rank; };
        std::sort(turns.begin(), turns.end(), byRank);
        std::sort(targets.begin(), targets.end(), byRank);
        GameObject* finish = nullptr;
        for (const Mark& m : targets)
            if (m.finish) finish = m.object;
        if (!finish)
            throw ScriptError("drive route: level '" + level.path() +
                              "' has no finish (a target tagged LevelComplete)");
        Vec2 end = flat(finish->transform().position());
        // The turns still ahead: those beyond where the vehicle is on the line through them.
        Path whole;
        for (const Mark& m : turns) whole.add(flat(m.object->transform().position()));
        whole.add(end);
        float along = whole.points.size() > 1 ? whole.locate(position(), 0, 1e9f).first : 0;
        path_.add(position());
        for (const Mark& m : turns) {
            Vec2 at = flat(m.object->transform().position());
            if (along <= 0 || whole.locate(at, along, 1e9f).first > along + 1) path_.add(at);
        }
        path_.add(end);
        if (path_.points.size() < 2) throw ScriptError("drive route: level '" + level.path() + "' has no route");
        // A last turn back the way the route came: pull up there, then back in to the finish.
        if (std::size_t n = path_.points.size(); n >= 3 && path_.turnAt(n - 2) > kDoublesBack) {
            bay_.add(end);
            bay_.add(path_.points[n - 2]);
            path_.points.pop_back();
            path_.stations.pop_back();
        }

        float hint = 0;
        auto locate = [&](GameObject& o) {
            auto at = path_.locate(flat(o.transform().position()), hint, 1e9f);
            return at;
        };
        walk(level, [&](GameObject& o) {
            if (Component* t = componentOf(o, "Trailer"); t && !flag(t, "hitched")) {
                GameObject* pin = nullptr;
                for (GameObject* c : o.children())
                    if (c->name() == "Hitch") pin = c;
                if (pin) {
                    auto [s, off] = locate(*pin);
                    goals_.push_back({Goal::Hitch, s, off, &o});
                }
            }
            if (Component* z = componentOf(o, "MissionZone"); z && !flag(z, "reached")) {
                auto [s, off] = locate(o);
                goals_.push_back({Goal::Zone, s, off, &o});
            }
        });
        std::stable_sort(goals_.begin(), goals_.end(),
                         [](const Goal& a, const Goal& b) { return a.station < b.station; });
        goals_.push_back(
            {Goal::Finish, bay_.points.empty() ? path_.length() : path_.length() + bay_.length(), 0, finish});
        wheelBase_ = number(drive_, "wheelBase", 3);
    }

    // ---- one frame of driving -------------------------------------------------------

    /// Holds the inputs for the next frame.
    void step() {
        station_ = path_.locate(position(), station_, 30).first;
        while (goal_ < goals_.size() && done(goals_[goal_])) ++goal_, phase_ = 0, wait_ = 0;
        if (goal_ >= goals_.size()) return hold();
        const Goal& g = goals_[goal_];
        switch (g.kind) {
            case Goal::Hitch: return hitch(g);
            case Goal::Zone: return zone(g);
            case Goal::Finish: return finish(g);
        }
    }

    bool done(const Goal& g) {
        switch (g.kind) {
            case Goal::Hitch: return flag(componentOf(*g.object, "Trailer"), "hitched") && phase_ >= 4;
            case Goal::Zone:
                if (flag(componentOf(*g.object, "MissionZone"), "reached")) return true;
                // A zone not yet shown when the vehicle is past it is not this route's to wait for.
                return !g.object->activeInHierarchy() && station_ > g.station;
            case Goal::Finish: return false;
        }
        return false;
    }

    /// The speed the road ahead allows at the current station: slow enough for every turn
    /// and stop ahead, braking gently from here.
    float allowed(float stopAt, float stopSpeed) const {
        float want = kCruise;
        auto limit = [&](float at, float v) {
            float d = std::max(0.0f, at - station_);
            want = std::min(want, std::sqrt(v * v + 2 * kBraking * d));
        };
        for (std::size_t i = 1; i + 1 < path_.points.size(); ++i) {
            float at = path_.stations[i];
            if (at + kCornerExit < station_ || at - station_ > 120) continue;
            float turn = path_.turnAt(i);
            if (turn < 2) continue;
            // A bend drawn as short steps: its radius from the step and the turn between them;
            // a sharp corner (a long leg each side) by the turn alone.
            float step = std::min(at - path_.stations[i - 1], path_.stations[i + 1] - at);
            float radius = step / (turn * kPi / 180);
            float v = std::min(
                {kCruise, kCornerSpeed * std::sqrt(90 / std::max(20.0f, turn)), std::sqrt(kSideways * radius)});
            limit(at - (turn > 45 ? kCornerEntry : 0.0f), v);
        }
        if (stopAt >= 0) limit(stopAt, stopSpeed);
        return want;
    }

    /// Steers toward the line `offset` units right of the route, ahead (or behind, when
    /// `speedWanted` is negative), and works the pedals toward that speed.
    void steer(float offset, float speedWanted) {
        const bool reverse = speedWanted < 0;
        const float v = speed();
        float ahead = std::max(reverse ? 4.0f : 6.0f, std::fabs(v) * kLookAhead) * (reverse ? -1.0f : 1.0f);
        Vec2 target = path_.point(station_ + ahead, offset);
        Vec2 fwd = vehicle_->transform().up(), right = vehicle_->transform().right();
        Vec2 d = target - position();
        float along = dot(d, fwd) * (reverse ? -1.0f : 1.0f), side = dot(d, right);
        float alpha = std::atan2(side, along);
        float curvature = 2 * std::sin(alpha) / std::max(1.0f, d.length());
        float lock = number(drive_, "steerLimit", number(drive_, "maxSteerAngle", 35));
        float wheel = std::atan(wheelBase_ * curvature) * 180 / kPi / std::max(1.0f, lock);
        auto& axes = e_.input().axes;
        axes["Horizontal"] = std::clamp(wheel, -1.0f, 1.0f);
        pedals(speedWanted);
    }

    void pedals(float speedWanted) {
        const float v = speed();
        auto& axes = e_.input().axes;
        bool brake = false;
        float throttle = 0;
        if (speedWanted == 0) {
            brake = std::fabs(v) > 0.05f;
        } else if (speedWanted > 0) {
            if (v < -0.3f) brake = true;
            else throttle = std::clamp((speedWanted - v) * 0.5f, -1.0f, 1.0f);
            if (throttle < 0 && v < 1.0f) throttle = 0;  // slowing, never into reverse
        } else {
            if (v > 0.3f) brake = true;
            else throttle = std::clamp((speedWanted - v) * 0.5f, -1.0f, 1.0f);
            if (throttle > 0 && v > -1.0f) throttle = 0;
        }
        axes["Vertical"] = brake ? 0.0f : throttle;
        if (brake) e_.keyDown("space");
        else e_.keyUp("space");
    }

    void hold() {
        e_.input().axes["Horizontal"] = 0;
        pedals(0);
    }

    bool stopped() const { return std::fabs(speed()) < 0.05f; }

    void zone(const Goal& g) {
        Component* z = componentOf(*g.object, "MissionZone");
        float limit = number(z, "maxSpeed", 0);
        float lane = station_ > g.station - 40 ? g.offset : 0;
        if (station_ < g.station - 1.5f) {
            float arrive = limit > 0 ? std::min(limit * 0.5f, 2.0f) : kCornerSpeed;
            return steer(lane, std::max(arrive, allowed(g.station - 1.5f, arrive)));
        }
        // In the zone: stop until it counts (it may need a standstill, or a trailer).
        steer(lane, 0);
        wait_ += runner_.frameSeconds();
        if (wait_ > 10) ++goal_, wait_ = 0;  // it will not count: go on
    }

    void finish(const Goal& g) {
        if (finishing()) return hold();
        if (bay_.points.empty()) return steer(0, std::max(3.0f, allowed(g.station, 4)));
        if (!reversing_) {
            // Up to the turn back, stopping on it, then onto the way in to the bay.
            if (station_ < path_.length() - 1.0f || !stopped())
                return steer(0, station_ < path_.length() - 1.0f ? std::max(1.0f, allowed(path_.length(), 0)) : 0);
            reversing_ = true;
            path_ = bay_;
            station_ = path_.length();
        }
        steer(0, -kBayReverse);
    }

    /// The parked trailer: pass it on the far side, pull in ahead of it, reverse onto its
    /// hitch, and pull away.
    void hitch(const Goal& g) {
        Component* t = componentOf(*g.object, "Trailer");
        const float pin = g.station, lane = g.offset;
        // A trailer standing across the way, nose out from the kerb: driven past slowly with
        // the tow point over its pin, it hitches without a reverse.
        Vec2 axis = g.object->transform().up(), way = path_.direction(path_.segmentAt(pin));
        if (std::fabs(dot(axis, way)) < 0.7f) {
            if (flag(t, "hitched") || station_ > pin + 12) {
                phase_ = 4;
                return steer(0, kDriveBy);
            }
            const float by = lane - std::copysign(kPastPin, lane);
            if (station_ < pin - 30) return steer(0, allowed(pin - 30, kDriveBy));
            return steer(by, std::min(kDriveBy, allowed(pin - 20, kDriveBy)));
        }
        switch (phase_) {
            case 0:  // up to it, then past it on the other side
                if (station_ < pin - 30) return steer(0, allowed(pin - 30, 7));
                if (station_ < pin + 6) return steer(-lane, std::min(7.0f, allowed(pin + 22, 0)));
                phase_ = 1;
                [[fallthrough]];
            case 1:  // in ahead of it, on its line
                if (station_ < pin + 20) return steer(lane, std::max(1.5f, allowed(pin + 22, 0)));
                phase_ = 2;
                [[fallthrough]];
            case 2:  // stop
                if (!stopped()) return steer(lane, 0);
                phase_ = 3;
                [[fallthrough]];
            case 3:  // back onto the hitch
                if (!flag(t, "hitched")) {
                    wait_ += runner_.frameSeconds();
                    if (wait_ > 30) phase_ = 4;
                    return steer(lane, -2.5f);
                }
                if (!stopped()) return steer(lane, 0);
                phase_ = 4;
                return;
            default: return;
        }
    }

    static constexpr float kCruise = 17;        // units/s on a clear road
    static constexpr float kCornerSpeed = 10;   // through a right-angle turn
    static constexpr float kCornerEntry = 8;    // reached this far before the turn's point
    static constexpr float kCornerExit = 10;    // held this far after it
    static constexpr float kBraking = 5;        // units/s² of planned slowing
    static constexpr float kLookAhead = 0.6f;   // seconds of travel to the point steered at
    static constexpr float kSideways = 6;       // units/s² of sideways pull allowed in a bend
    static constexpr float kDoublesBack = 150;  // degrees: a turn this sharp is a reverse
    static constexpr float kBayReverse = 3;     // units/s backing into a bay
    static constexpr float kDriveBy = 3;        // units/s past a kerbside trailer's hitch
    static constexpr float kPastPin = 1;        // units between the tow point and the pin going by

    Runner& runner_;
    Engine& e_;
    double seconds_;
    GameObject* vehicle_ = nullptr;
    Component* controller_ = nullptr;
    Component* detection_ = nullptr;
    Component* drive_ = nullptr;
    Rigidbody* body_ = nullptr;
    Path path_;
    Path bay_;  // the way back into a bay, from its end to the turn back; empty without one
    bool reversing_ = false;
    std::vector<Goal> goals_;
    std::size_t goal_ = 0;
    int phase_ = 0;
    double wait_ = 0;
    float station_ = 0;
    float wheelBase_ = 3;
};

std::string fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

void command(Runner& runner, const std::vector<Token>& a) {
    if (a.empty() || a[0].text != "route" || a.size() > 2) throw ScriptError("usage: drive route [SECONDS]");
    double seconds = 300;
    if (a.size() == 2) {
        const std::string& t = a[1].text;
        auto r = std::from_chars(t.data(), t.data() + t.size(), seconds);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !(seconds > 0) || seconds > 3600)
            throw ScriptError("drive route's SECONDS is a number above 0 and at most 3600, got '" + t + "'");
    }
    Result r = Autopilot(runner, seconds).drive();
    std::printf("drive: %s %s, %s s, %d damages, %d reverses, %s km/h\n", r.level.c_str(),
                r.completed ? "completed" : "not completed", fixed1(r.time).c_str(), r.damages, r.reverses,
                fixed1(r.speed).c_str());
    std::fflush(stdout);
    last = r;
}

std::optional<Json> query(Runner&, const std::string& q) {
    if (q.rfind("drive.", 0) != 0) return std::nullopt;
    if (!last) throw ScriptError("'" + q + "': no drive has run");
    if (q == "drive.level") return last->level;
    if (q == "drive.completed") return last->completed;
    if (q == "drive.time") return last->time;
    if (q == "drive.damages") return last->damages;
    if (q == "drive.reverses") return last->reverses;
    if (q == "drive.speed") return last->speed;
    return std::nullopt;
}

const bool registered [[maybe_unused]] = [] {
    Runner::addSetup([](Runner&) { last.reset(); });
    Runner::addCommand("drive", "drive route [SECONDS]", command);
    Runner::addQuery(query);
    return true;
}();

}  // namespace

}  // namespace haul
