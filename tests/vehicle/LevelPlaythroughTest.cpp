// Every level played through in the challenge-mode scene by a simple driver: it follows the
// road's centre line as the level marks it (its turns, by rank), steering and pedalling through
// the same input axes as a player, does what the level's story asks (hitches the parked
// trailer by overtaking it and reversing onto its hitch, stops in each mission zone) and
// drives into the finish. The level must complete and be booked, with no prop, pedestrian or
// barrel hit on the way. A finish in a bay is backed into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/PrefsKeys.h"
#include "game/CarCollisionDetection.h"
#include "game/GamePlayController.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/View.h"
#include "runtime/core/Engine.h"
#include "vehicle/MissionZone.h"
#include "vehicle/Trailer.h"
#include "vehicle/VehicleController.h"

using namespace haul;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr double kFrame = 1.0 / 60;

/// A registered field of a component, as the runner reads it.
nlohmann::json field(Component& c, const char* name) { return c.type().field(name)->get(c); }

Vec2 flat(Vec3 v) { return {v.x, v.y}; }

/// The level's centre line as the level marks it: from the start through its turns (the
/// "waypoint" roles, by rank: points along each bend) to the finish.
struct Route {
    struct Segment {
        Vec2 start, dir;
        float length, station;
    };
    std::vector<Segment> segments;
    float width = 0;

    explicit Route(const std::vector<Vec2>& points, float roadWidth) : width(roadWidth) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            Vec2 d = points[i + 1] - points[i];
            float length = d.length();
            if (length < 0.5f) continue;
            float station = segments.empty() ? 0 : segments.back().station + segments.back().length;
            segments.push_back({points[i], d * (1 / length), length, station});
        }
    }
    static std::vector<Vec2> marked(GameObject& level, Vec2 start, Vec2 finish) {
        std::vector<std::pair<float, Vec2>> turns;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            if (auto* r = o.GetComponent<Role>(); r && r->role() == kWaypointRole)
                turns.push_back({r->rank, flat(o.transform().position())});
            for (GameObject* c : o.children()) walk(*c);
        };
        walk(level);
        std::stable_sort(turns.begin(), turns.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<Vec2> points{start};
        for (auto& t : turns) points.push_back(t.second);
        points.push_back(finish);
        return points;
    }
    float length() const { return segments.back().station + segments.back().length; }
    const Segment& segmentAt(float s) const {
        for (const Segment& g : segments)
            if (s <= g.station + g.length) return g;
        return segments.back();
    }
    Vec2 point(float s, float offset) const {
        const Segment& g = segmentAt(s);
        Vec2 right{g.dir.y, -g.dir.x};
        return g.start + g.dir * (s - g.station) + right * offset;
    }
    /// Station and offset of a world point: its projection on the nearest segment.
    std::pair<float, float> locate(Vec2 p) const {
        float best = 1e9, station = 0, offset = 0;
        for (const Segment& g : segments) {
            float t = std::clamp(dot(p - g.start, g.dir), -width, g.length + width);
            Vec2 q = g.start + g.dir * t;
            float d = (p - q).length();
            if (d < best) {
                best = d;
                station = g.station + t;
                offset = dot(p - q, Vec2{g.dir.y, -g.dir.x});
            }
        }
        return {station, offset};
    }
    /// Stations of the corners: where the line turns.
    std::vector<float> corners() const {
        std::vector<float> out;
        for (std::size_t i = 1; i < segments.size(); ++i)
            if (dot(segments[i - 1].dir, segments[i].dir) < 0.9995f) out.push_back(segments[i].station);
        return out;
    }
};

class Playthrough : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("haul-play-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        engine_ =
            std::make_unique<Engine>(EngineConfig{std::filesystem::path(HAUL_SOURCE_DIR) / "assets", dataDir_, {}});
        keys::set(keys::ChallangeMode, 1);
        keys::set(keys::SelectedLevel, GetParam());
        keys::set(keys::unLockLevels, GetParam());
        engine_->loadSceneNow("GamePlay");
        // The controller shows the level as it starts; the level's own components start a frame later.
        engine_->runFrame(kFrame);
        engine_->runFrame(kFrame);
        char name[16];
        std::snprintf(name, sizeof name, "Levels/Level%02d", GetParam());
        level_ = engine_->findByPath(name);
        ASSERT_NE(level_, nullptr);
        vehicle_ = FindObjectOfType<VehicleController>();
        controller_ = FindObjectOfType<GamePlayController>();
        ASSERT_NE(vehicle_, nullptr);
        GameObject* finish = nullptr;
        std::function<void(GameObject&)> find = [&](GameObject& o) {
            if (o.CompareTag("LevelComplete") && o.GetComponent<Role>()) finish = &o;
            for (GameObject* c : o.children()) find(*c);
        };
        find(*level_);
        ASSERT_NE(finish, nullptr);
        GameObject* road = engine_->findByPath(std::string(name) + "/Road0");
        ASSERT_NE(road, nullptr);
        points_ = Route::marked(*level_, position(), flat(finish->transform().position()));
        // Where the line doubles back at its end, the finish is in a bay to back into.
        std::size_t n = points_.size();
        Vec2 in = points_[n - 2] - points_[n - 3], out = points_[n - 1] - points_[n - 2];
        bay_ = n >= 3 && dot(in, out) < -0.8f * in.length() * out.length();
        width_ = road->GetComponent<MeshRenderer>()->size.x;
        route_ =
            std::make_unique<Route>(bay_ ? std::vector<Vec2>(points_.begin(), points_.end() - 1) : points_, width_);
        ASSERT_FALSE(route_->segments.empty());
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    Vec2 position() { return flat(vehicle_->transform().position()); }
    float station() { return route_->locate(position()).first; }
    bool failed() { return controller_->levelFailedPanel->activeSelf(); }

    /// One frame of driving toward the path at the offset, at the speed (negative: reverse).
    void steerAlong(float offset, float speed) {
        float v = vehicle_->speed;
        bool reverse = speed < 0;
        float ahead = std::max(5.0f, std::fabs(v) * 0.6f) * (reverse ? -1.0f : 1.0f);
        Vec2 target = route_->point(station() + ahead, offset);
        Vec2 fwd = vehicle_->transform().up(), right = vehicle_->transform().right();
        Vec2 d = target - position();
        // Pure pursuit, from the rear axle forward or from the front backward.
        float along = dot(d, fwd) * (reverse ? -1.0f : 1.0f), side = dot(d, right);
        float alpha = std::atan2(side, along);
        float curvature = 2 * std::sin(alpha) / std::max(1.0f, d.length());
        float lock = DriveModel::steerLimit(*vehicle_, v);  // full lock narrows with speed
        float wheel = std::atan(vehicle_->wheelBase * curvature) * 180 / kPi / lock;
        engine_->input().axes["Horizontal"] = std::clamp(wheel, -1.0f, 1.0f);
        engine_->input().axes["Vertical"] = std::clamp((speed - v) * 0.6f, -1.0f, 1.0f);
        engine_->runFrame(kFrame);
    }
    /// The speed for the road ahead: slow into corners, crawling where asked.
    float cruise(float limit) {
        float s = station();
        float want = limit;
        for (float c : route_->corners())
            if (s > c - 30 && s < c + 8) want = std::min(want, 9.0f);
        return want;
    }
    /// Drives along the offset until the station is passed (or the level fails).
    bool driveTo(float until, float offset, float limit = 17, double timeout = 90) {
        for (double t = 0; t < timeout; t += kFrame) {
            if (failed()) return false;
            if (station() >= until) return true;
            steerAlong(offset, cruise(limit));
        }
        return false;
    }
    void stop() {
        for (int i = 0; i < 240 && std::fabs(vehicle_->speed) > 0.05f; ++i) steerAlong(0, 0);
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
    GameObject* level_ = nullptr;
    std::unique_ptr<Route> route_;
    std::vector<Vec2> points_;
    bool bay_ = false;
    float width_ = 0;
    VehicleController* vehicle_ = nullptr;
    GamePlayController* controller_ = nullptr;
};

}  // namespace

TEST_P(Playthrough, CompletesWithoutAHit) {
    // The parked trailer: at the kerb, nose out across the way, driven past slowly with the tow
    // point over its hitch; parked along the road, overtaken on the far side, pulled in ahead
    // of and reversed onto.
    Trailer* trailer = nullptr;
    for (Component* c : engine_->liveComponents())
        if (auto* t = dynamic_cast<Trailer*>(c)) trailer = t;
    if (trailer && !trailer->hitched) {
        auto [pin, lane] = route_->locate(flat(trailer->hitch->transform().position()));
        if (std::fabs(dot(trailer->transform().up(), route_->segmentAt(pin).dir)) < 0.7f) {
            ASSERT_TRUE(driveTo(pin - 30, 0));
            for (double t = 0; t < 30 && !trailer->hitched && !failed() && station() < pin + 12; t += kFrame)
                steerAlong(lane - std::copysign(1.0f, lane), 3);
            ASSERT_TRUE(trailer->hitched) << "hitched driving past";
            ASSERT_TRUE(driveTo(pin + 40, 0, 8));
        }
    }
    if (trailer && !trailer->hitched) {
        auto [pin, lane] = route_->locate(flat(trailer->hitch->transform().position()));
        ASSERT_TRUE(driveTo(pin - 30, 0));
        ASSERT_TRUE(driveTo(pin + 6, -lane, 8));
        ASSERT_TRUE(driveTo(pin + 22, lane, 6));
        stop();
        for (double t = 0; t < 30 && !trailer->hitched && !failed(); t += kFrame) steerAlong(lane, -2.5f);
        ASSERT_TRUE(trailer->hitched) << "reversed onto the hitch";
        stop();
        ASSERT_TRUE(driveTo(pin + 40, lane / 2, 8));
    }

    // Each mission zone in the order of the route, stopping inside until it is reached.
    std::vector<std::pair<float, GameObject*>> stops;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        if (auto* z = o.GetComponent<MissionZone>(); z && !z->reached)
            stops.push_back({route_->locate(flat(o.transform().position())).first, &o});
        for (GameObject* c : o.children()) collect(*c);
    };
    collect(*level_);
    std::sort(stops.begin(), stops.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [s, zoneObject] : stops) {
        auto* zone = zoneObject->GetComponent<MissionZone>();
        if (zone->reached) continue;
        float lane = route_->locate(flat(zoneObject->transform().position())).second;
        ASSERT_TRUE(driveTo(s - 25, lane * 0.5f)) << zoneObject->path();
        ASSERT_TRUE(driveTo(s - 2, lane, 5)) << zoneObject->path();
        for (double t = 0; t < 10 && !zone->reached && !failed(); t += kFrame) steerAlong(lane, 0);
        EXPECT_TRUE(zone->reached) << zoneObject->path() << " reached by stopping in it";
    }

    // The finish: straight down the centre line into it, or into the bay: up to the end of the
    // line, stopping there, and back along the way in.
    GameObject* countdown = controller_->levelCompleteLoading.get();
    ASSERT_NE(countdown, nullptr);
    if (bay_) {
        ASSERT_TRUE(driveTo(route_->length() - 8, 0, 17));
        for (double t = 0; t < 20 && station() < route_->length() - 1 && !failed(); t += kFrame) steerAlong(0, 2);
        stop();
        route_ = std::make_unique<Route>(std::vector<Vec2>{points_.back(), points_[points_.size() - 2]}, width_);
    }
    for (double t = 0;
         t < 120 && !countdown->activeSelf() && !field(*controller_, "levelComplete").get<bool>() && !failed();
         t += kFrame)
        steerAlong(0, bay_ ? -3.0f : cruise(station() > route_->length() - 25 ? 6 : 17));
    engine_->input().axes["Vertical"] = 0;
    for (int i = 0; i < 4 * 60; ++i) engine_->runFrame(kFrame);

    auto* detection = vehicle_->gameObject().GetComponent<CarCollisionDetection>();
    EXPECT_FALSE(failed()) << "no pedestrian or barrel hit";
    EXPECT_EQ(field(*detection, "damageCount").get<int>(), 0) << "no prop hit";
    EXPECT_TRUE(field(*controller_, "levelComplete").get<bool>())
        << "reached the finish at station " << station() << " of " << route_->length();
    EXPECT_EQ(keys::get(keys::unLockLevels), GetParam() + 1);
    EXPECT_EQ(keys::get(keys::controllerButtons), 1);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, Playthrough, ::testing::Range(0, 21), [](const auto& info) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Level%02d", info.param);
    return std::string(buf);
});
