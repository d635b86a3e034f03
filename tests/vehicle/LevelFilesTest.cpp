// Every level file: one root object with the level's name, a vehicle at the start, walls, a
// finish, and the named things of the mission rules built the way the rules need them; each
// loads, and its vehicle drives off the start.
#include <gtest/gtest.h>

#include "platform/Audio.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/RoadMapArrows.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/View.h"
#include "runtime/core/Engine.h"
#include "runtime/render/WorldView.h"
#include "vehicle/Trailer.h"
#include "vehicle/VehicleController.h"
#include "host/headless/Recorder.h"

using namespace haul;

namespace {

// Read from only: the engine is given copies, never this folder.
const std::filesystem::path kScenes = std::filesystem::path(HAUL_SOURCE_DIR) / "assets" / "scenes";

// The kind of task a level sets. It decides which vehicle the tests expect, whether the finish
// shows at the start, and whether there is a trailer and if it starts hitched.
enum class Story { Petrol, FindTrailer, Towing, PickTrailer, Car, Passengers };

// Levels 0 to 14 are listed one by one, so 15 to 20 fall to the default. A new level also counts
// as Passengers until it gets a case here.
Story storyOf(int level) {
    switch (level) {
        case 0:
        case 11:
        case 14: return Story::Petrol;
        case 1:
        case 4:
        case 12: return Story::FindTrailer;
        case 2:
        case 3:
        case 5:
        case 7:
        case 10:
        case 13: return Story::Towing;
        case 6: return Story::PickTrailer;
        case 8:
        case 9: return Story::Car;
        default: return Story::Passengers;
    }
}

// Pads to two digits, so 7 gives "Level07". The same text serves as the root object's name and as
// the suffix of the test's name.
std::string levelName(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Level%02d", i);
    return buf;
}

// Visits the parent before its children and does not ask whether an object is active, since a
// finish or an explosion that starts hidden has to be found as well.
void walk(GameObject& o, const std::function<void(GameObject&)>& f) {
    f(o);
    for (GameObject* c : o.children()) walk(*c, f);
}

/// A scene of the level alone, in a directory of its own with copies of the real level and vehicle files.
class LevelFile : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The process id and the level number keep tests that run side by side in separate
        // processes out of each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("haul-levels-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        std::filesystem::create_directories(dir_ / "scenes");
        // Copies: the loader reads nothing that a link leads out of its scene folder.
        for (const char* folder : {"levels", "vehicle"})
            std::filesystem::copy(kScenes / folder, dir_ / "scenes" / folder, std::filesystem::copy_options::recursive);
        char file[32];
        std::snprintf(file, sizeof file, "levels/level%02d.json", GetParam());
        // The stream is a temporary, closed at the end of this statement, so the scene is
        // completely written before the engine loads it. For level 7 the first include reads
        // "levels/level07.json".
        std::ofstream(dir_ / "scenes" / "Check.json")
            << R"({ "objects": [ { "include": ")" << file << R"(" }, { "include": "vehicle/camera.json" } ] })";
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
        engine_->loadSceneNow("Check");
        root_ = engine_->findByPath(levelName(GetParam()));
    }
    // The engine has dir_ as both its asset and its data directory, so it is destroyed before the
    // directory is removed.
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Collects matches in the order walk() visits them, the root included. It dereferences root_,
    // which is why the tests that search assert first that the level was found. The pointers
    // belong to the engine's scene and must not outlive it.
    std::vector<GameObject*> all(const std::function<bool(GameObject&)>& pick) {
        std::vector<GameObject*> out;
        walk(*root_, [&](GameObject& o) {
            if (pick(o)) out.push_back(&o);
        });
        return out;
    }
    std::vector<GameObject*> named(const std::string& n) {
        return all([&](GameObject& o) { return o.name() == n; });
    }
    std::vector<GameObject*> tagged(const std::string& t) {
        return all([&](GameObject& o) { return o.tag() == t; });
    }
    static BoxCollider* box(GameObject& o) { return o.GetComponent<BoxCollider>(); }
    // A disabled collider does not count as solid, but an inactive object with an enabled one
    // does, so a hidden finish can pass. trigger() does not look at enabled.
    static bool solid(GameObject& o) { return box(o) && !box(o)->isTrigger() && box(o)->enabled(); }
    static bool trigger(GameObject& o) { return box(o) && box(o)->isTrigger(); }

    std::filesystem::path dir_;
    InstalledRecorder recorded_;  // outlives the engine, whose teardown logs
    std::unique_ptr<Engine> engine_;
    GameObject* root_ = nullptr;
};

}  // namespace

TEST_P(LevelFile, HoldsOneRootObjectNamedAfterTheLevel) {
    char file[32];
    std::snprintf(file, sizeof file, "level%02d.json", GetParam());
    // Parses the file in the checkout directly, so the checks on its text do not depend on what
    // the loader makes of it. A missing name reads as "" and fails the comparison.
    auto doc = nlohmann::json::parse(std::ifstream(kScenes / "levels" / file));
    EXPECT_EQ(doc.value("name", ""), levelName(GetParam()));
    EXPECT_FALSE(doc.contains("include"));
    ASSERT_NE(root_, nullptr);
    EXPECT_TRUE(root_->activeSelf());
}

TEST_P(LevelFile, EveryObjectHasARenderer) {
    ASSERT_NE(root_, nullptr);
    // A sound of the vehicle (an object with its AudioSource and nothing else) has nothing to draw.
    auto soundOnly = [](GameObject& o) {
        // The exception is narrow: with a second component or a child, the object needs a renderer
        // again.
        return o.GetComponent<AudioSource>() && o.components().size() == 1 && o.children().empty();
    };
    for (GameObject* o : all([&](GameObject& o) { return !o.GetComponent<MeshRenderer>() && !soundOnly(o); }))
        ADD_FAILURE() << o->path() << " has no MeshRenderer";
}

TEST_P(LevelFile, EveryLookIsOneTheRendererDrawsAndTheGoalsAreTargets) {
    ASSERT_NE(root_, nullptr);
    // Renderers with an empty look go through this check as well; the count below leaves them out.
    for (GameObject* o : all([](GameObject& o) { return o.GetComponent<MeshRenderer>() != nullptr; }))
        EXPECT_TRUE(WorldView::knowsLook(o->GetComponent<MeshRenderer>()->look))
            << o->path() << ": " << o->GetComponent<MeshRenderer>()->look;
    auto looked = all([](GameObject& o) {
        auto* mr = o.GetComponent<MeshRenderer>();
        return mr && !mr->look.empty();
    });
    // Strictly more than 30, so a level needs at least 31 renderers with a named look.
    EXPECT_GT(looked.size(), 30u) << "the generator names the looks of what it places";
    for (GameObject* o : all([](GameObject& o) { return o.GetComponent<VehicleController>() != nullptr; })) {
        auto* role = o->GetComponent<Role>();
        ASSERT_NE(role, nullptr) << o->path();
        EXPECT_EQ(role->role(), kPlayerRole);
    }
    // Goals are the finish and whatever carries a MissionZone, a component found by its registered
    // name because no header for its type is included here.
    for (GameObject* o : all([](GameObject& o) {
             return o.tag() == "LevelComplete" || o.GetComponent(*Registry::instance().find("MissionZone"));
         })) {
        auto* role = o->GetComponent<Role>();
        ASSERT_NE(role, nullptr) << o->path() << " is a goal the guide does not know";
        EXPECT_EQ(role->role(), kTargetRole);
    }
}

TEST_P(LevelFile, HasOneVehicleAtTheStartAndOneSolidFinish) {
    ASSERT_NE(root_, nullptr);
    auto vehicles = all([](GameObject& o) { return o.GetComponent<VehicleController>() != nullptr; });
    ASSERT_EQ(vehicles.size(), 1u);
    GameObject& v = *vehicles[0];
    EXPECT_EQ(v.parent(), root_);
    // Levels 8 and 9 expect "Car", the rest "Truck".
    EXPECT_EQ(v.name(), storyOf(GetParam()) == Story::Car ? "Car" : "Truck");
    EXPECT_NE(v.GetComponent(*Registry::instance().find("CarCollisionDetection")), nullptr);
    EXPECT_EQ(v.tag(), "Player");

    auto finish = tagged("LevelComplete");
    // Fatal on a mismatch, because the lines below read finish[0].
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_TRUE(solid(*finish[0]));
    bool shownAtStart = finish[0]->activeSelf();
    Story story = storyOf(GetParam());
    // Holds for levels 0, 8, 9, 11 and 14. In the others the finish must start inactive, so
    // showing it too early fails as much as hiding it wrongly.
    EXPECT_EQ(shownAtStart, story == Story::Petrol || story == Story::Car)
        << "the finish shows at once only where reaching it is the whole task";
}

TEST_P(LevelFile, ThingsOfTheMissionRulesAreBuiltAsTheRulesNeed) {
    ASSERT_NE(root_, nullptr);
    for (GameObject* o : tagged("Props")) EXPECT_TRUE(solid(*o)) << o->path();
    for (GameObject* o : tagged("Boundary")) EXPECT_TRUE(solid(*o)) << o->path();
    // The counts here are minimums, so a level may gain props, coins or people without a change to
    // this test.
    EXPECT_GE(tagged("Boundary").size(), 6u) << "walls on both sides and at both ends";
    EXPECT_GE(tagged("Props").size(), 3u);
    EXPECT_GE(named("Coin").size(), 3u);
    EXPECT_GE(named("Male").size(), 1u);
    EXPECT_GE(named("Female").size(), 1u);
    EXPECT_GE(tagged("OilBarrel").size(), 1u);
    for (GameObject* o : named("Coin")) EXPECT_TRUE(trigger(*o)) << o->path();
    for (GameObject* o : named("Female")) EXPECT_TRUE(trigger(*o)) << o->path();
    for (GameObject* o : named("Male")) {
        EXPECT_TRUE(trigger(*o)) << o->path();
        auto* a = o->GetComponent<Animator>();
        ASSERT_NE(a, nullptr) << o->path();
        // Asks only that the animator has a bool of this name, whatever its value.
        EXPECT_TRUE(a->bools.count("Death")) << o->path();
    }
    for (GameObject* o : tagged("OilBarrel")) {
        EXPECT_TRUE(solid(*o)) << o->path();
        // Fatal, since the next line reads child 0.
        ASSERT_GE(o->childCount(), 1u) << o->path();
        EXPECT_FALSE(o->GetChild(0)->activeSelf()) << "the explosion waits";
    }
    // Pairs an object name with how many of its first children must exist and start inactive. A
    // "FireWork" needs two hidden children; a "CrossBarrier" needs none and is only checked for
    // its trigger. Further children are allowed and not looked at.
    struct Rule {
        const char* name;
        std::size_t children;
    } rules[] = {{"CrossBarrier", 0}, {"GoodJob", 0},   {"CylenderBarriers", 0}, {"ParkingRoad", 0}, {"DownHeart", 1},
                 {"TurnStars", 1},    {"ParkPoint", 1}, {"Clapping", 0},         {"FireWork", 2},    {"fire", 1}};
    // Counts finds over all the names together: a level need not have every kind of checkpoint,
    // but must have at least one.
    int checkpoints = 0;
    for (const Rule& r : rules)
        for (GameObject* o : named(r.name)) {
            ++checkpoints;
            EXPECT_TRUE(trigger(*o)) << o->path();
            ASSERT_GE(o->childCount(), r.children) << o->path();
            for (std::size_t i = 0; i < r.children; ++i) EXPECT_FALSE(o->GetChild(i)->activeSelf()) << o->path();
        }
    EXPECT_GE(checkpoints, 1);
}

TEST_P(LevelFile, RouteArrowsFollowTheParkPoints) {
    ASSERT_NE(root_, nullptr);
    auto* arrows = root_->GetComponent<RoadMapArrows>();
    ASSERT_NE(arrows, nullptr);
    ASSERT_FALSE(arrows->arrowsList.empty());
    // Fatal, because the loop at the end dereferences the entries.
    for (auto& a : arrows->arrowsList) ASSERT_TRUE(a.get()) << "a listed arrow is missing";
    std::size_t parks = named("ParkPoint").size();
    // Without park points the list need only be non-empty and complete; its length and what shows
    // are left open.
    if (parks == 0) return;
    // With two park points the list must hold three arrows, of which only entry 0 is active.
    EXPECT_EQ(arrows->arrowsList.size(), parks + 1) << "one arrow to each bay and one to the finish";
    for (std::size_t i = 0; i < arrows->arrowsList.size(); ++i)
        EXPECT_EQ(arrows->arrowsList[i]->activeSelf(), i == 0) << "only the first arrow shows at the start";
}

TEST_P(LevelFile, TrailersWhereTheStoryHasOne) {
    ASSERT_NE(root_, nullptr);
    // One frame runs first, so the trailer is checked in a running scene rather than one just
    // loaded.
    engine_->runFrame(1.0 / 60);
    auto trailers = all([](GameObject& o) { return o.GetComponent<Trailer>() != nullptr; });
    Story story = storyOf(GetParam());
    bool wants = story == Story::FindTrailer || story == Story::Towing || story == Story::PickTrailer;
    // Exactly one trailer or none at all: a stray trailer in a Petrol, Car or Passengers level
    // fails too.
    ASSERT_EQ(trailers.size(), wants ? 1u : 0u);
    if (!wants) return;
    EXPECT_EQ(trailers[0]->GetComponent<Trailer>()->hitched, story == Story::Towing)
        << "towing levels start hitched, the others park the trailer to be found";
}

TEST_P(LevelFile, LoadsAndTheVehicleDrivesOffTheStart) {
    ASSERT_NE(root_, nullptr);
    auto vehicles = all([](GameObject& o) { return o.GetComponent<VehicleController>() != nullptr; });
    ASSERT_EQ(vehicles.size(), 1u);
    Transform& t = vehicles[0]->transform();
    // Taken before the idle half second, so any rolling in that time counts toward the distance
    // below.
    Vec3 start = t.position();
    float heading = t.angleZ();
    // Half a second without input, 30 frames of 1/60 s. Errors logged since the fixture was built,
    // loading included, are then reported one by one.
    for (int i = 0; i < 30; ++i) engine_->runFrame(1.0 / 60);
    // Mission rules need the gameplay scene; standing at the start, nothing has touched them.
    for (const std::string& e : recorded_.errors) ADD_FAILURE() << e;
    // The key is never released, so the throttle stays on for all 180 frames.
    engine_->keyDown("up");
    for (int i = 0; i < 180; ++i) engine_->runFrame(1.0 / 60);
    Vec3 now = t.position();
    EXPECT_GT(std::hypot(now.x - start.x, now.y - start.y), 15) << "three seconds of throttle on an open road";
    // The remainder folds the difference into -180 to 180 degrees, so crossing zero does no harm:
    // from 359.5 to 0.2 the plain difference is -359.3, which becomes 0.7 and passes.
    EXPECT_LT(std::fabs(std::remainder(t.angleZ() - heading, 360.0f)), 1) << "straight on, nothing in the way";
}

// The end of the range is exclusive, so levels 0 to 20 run. A new level file is not tested until
// the 21 is raised.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelFile, ::testing::Range(0, 21),
                         [](const auto& info) { return levelName(info.param); });
