// The world from above: the looks chosen by name and tag, the camera's choice of what to
// follow, and the effects that show only while their children are active.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Physics.h"
#include "runtime/core/Engine.h"
#include "runtime/render/SceneRenderer.h"

using namespace haul;

namespace {

class World : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("haul-world-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
        renderer_ = std::make_unique<SceneRenderer>(dir_);
    }
    void TearDown() override {
        renderer_.reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    void load(const std::string& objects) {
        std::ofstream(dir_ / "scenes" / "S.json") << R"({ "objects": [ )" << objects << " ] }";
        engine_->loadSceneNow("S");
        engine_->runFrame(1.0 / 60);
    }
    Canvas draw() { return renderer_->render(*engine_, 1); }
    const WorldView::Camera& camera() { return renderer_->world().camera(); }

    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SceneRenderer> renderer_;
};

int differing(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

const char* kBox = R"("components": [ { "type": "MeshRenderer", "size": [2, 2] }, { "type": "BoxCollider" } ])";

}  // namespace

TEST_F(World, KindsComeFromNamesAndTags) {
    struct Case {
        const char* name;
        const char* tag;
        WorldView::Kind kind;
    };
    const Case cases[] = {
        {"Truck", "Player", WorldView::Kind::Vehicle},      {"Coin", "Untagged", WorldView::Kind::Coin},
        {"coin", "Untagged", WorldView::Kind::Generic},     {"Cone", "Props", WorldView::Kind::Prop},
        {"Male", "Untagged", WorldView::Kind::Pedestrian},  {"Female", "Untagged", WorldView::Kind::Pedestrian},
        {"OilBarrel", "OilBarrel", WorldView::Kind::OilBarrel}, {"PetrolPump", "LevelComplete", WorldView::Kind::Finish},
        {"CrossBarrier", "Untagged", WorldView::Kind::Checkpoint}, {"ParkPoint", "Untagged", WorldView::Kind::Checkpoint},
        {"FireWork", "Untagged", WorldView::Kind::Firework}, {"fire", "Untagged", WorldView::Kind::Fire},
        {"CarTrailer", "Trailer", WorldView::Kind::Trailer}, {"Road3", "Untagged", WorldView::Kind::Road},
        {"Wall", "Boundary", WorldView::Kind::Boundary},     {"Marking0", "Untagged", WorldView::Kind::Marking},
        {"Arrow2", "Untagged", WorldView::Kind::Arrow},      {"Tree", "Untagged", WorldView::Kind::Tree},
        {"Building", "Untagged", WorldView::Kind::Building}, {"SecondCar", "Untagged", WorldView::Kind::ParkedCar},
        {"Rock", "Untagged", WorldView::Kind::Generic},      {"TrailerYard", "Untagged", WorldView::Kind::Zone},
        {"CarTrailerDeck", "Untagged", WorldView::Kind::Trailer}, {"TrailerDepotGate", "LevelComplete", WorldView::Kind::Finish},
    };
    for (const Case& c : cases) {
        GameObject* o = engine_->createObject(c.name);
        o->setTag(c.tag);
        EXPECT_EQ(WorldView::kindOf(*o), c.kind) << c.name << " tagged " << c.tag;
    }
}

TEST_F(World, MenusHaveNoWorld) {
    load(R"({ "name": "Canvas", "components": [ { "type": "RectTransform", "rect": [0, 0, 100, 100] } ] })");
    Canvas c = draw();
    EXPECT_EQ(c.pixel(640, 360), c.pixel(10, 10)) << "only the background";
}

TEST_F(World, TheCameraFollowsTheDriveCameraWithItsViewHeight) {
    load(std::string(R"({ "name": "Truck", "tag": "Player", "position": [10, 20], )") + kBox + R"( },
      { "name": "DriveCamera", "position": [12, 26], "components": [ { "type": "VehicleCamera", "followSpeed": 0, "viewHeight": 50 } ] })");
    draw();
    EXPECT_EQ(camera().viewHeight, 50);
    Vec3 cam = engine_->findByPath("DriveCamera")->transform().position();
    EXPECT_EQ(camera().centre, (Vec2{cam.x, cam.y}));
}

TEST_F(World, WithoutACameraTheViewFollowsTheVehicleElseFramesEverything) {
    load(std::string(R"({ "name": "Truck", "tag": "Player", "position": [10, 20], )") + kBox + R"( },
      { "name": "Rock", "position": [100, 20], )" + kBox + " }");
    draw();
    EXPECT_EQ(camera().centre, (Vec2{10, 20}));
    engine_->findByPath("Truck")->setTag("Untagged");
    draw();
    EXPECT_NEAR(camera().centre.x, 55, 0.01);
    EXPECT_GT(camera().viewHeight * 16 / 9, 92) << "both rocks in view";
}

TEST_F(World, EffectsShowWhileTheirChildrenAreActive) {
    load(std::string(R"({ "name": "Truck", "tag": "Player", )") + kBox + R"( },
      { "name": "FireWork", "position": [4, 0], )" + kBox + R"(, "children": [
          { "name": "Burst0", "active": false, "position": [0, 3], "components": [ { "type": "MeshRenderer", "shape": "circle", "size": [5, 5] } ] },
          { "name": "Burst1", "active": false, "position": [0, 6], "components": [ { "type": "MeshRenderer", "shape": "circle", "size": [5, 5] } ] } ] },
      { "name": "OilBarrel", "tag": "OilBarrel", "position": [-6, 0], )" + kBox + R"(, "children": [
          { "name": "Explosion", "active": false, "components": [ { "type": "MeshRenderer", "size": [6, 6] } ] } ] })");
    Canvas quiet = draw();
    engine_->findByPath("FireWork/Burst0")->SetActive(true);
    engine_->findByPath("FireWork/Burst1")->SetActive(true);
    Canvas bursts = draw();
    EXPECT_GT(differing(quiet, bursts), 200);
    engine_->findByPath("FireWork/Burst0")->SetActive(false);
    engine_->findByPath("FireWork/Burst1")->SetActive(false);
    EXPECT_EQ(differing(quiet, draw()), 0) << "inactive bursts draw nothing, not even their own renderers";
    engine_->findByPath("OilBarrel/Explosion")->SetActive(true);
    EXPECT_GT(differing(quiet, draw()), 200) << "the barrel's explosion";
}

TEST_F(World, APropAlreadyHitFades) {
    load(std::string(R"({ "name": "Truck", "tag": "Player", )") + kBox + R"( },
      { "name": "Cone", "tag": "Props", "position": [4, 0], )" + kBox + " }");
    Canvas standing = draw();
    engine_->findByPath("Cone")->GetComponent<BoxCollider>()->setEnabled(false);
    EXPECT_GT(differing(standing, draw()), 50);
}
