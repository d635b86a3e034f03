// The world from above: the looks of the renderer's table, the camera's choice of what to
// follow, the guide to the target, and the effects that show only while their children are active.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Physics.h"
#include "platform/View.h"
#include "runtime/core/Engine.h"
#include "runtime/render/SceneRenderer.h"

using namespace haul;

namespace {

// Writes small scenes as JSON into a temporary directory, loads them into a real engine and checks
// what the renderer makes of them. A test calls load(), which runs one frame, then draw(), which
// renders the engine's present state. The checks count the pixels that differ between canvases,
// compare pixels within one, or read the view the renderer chose, so draw() comes before camera().
// Between draws the tests change components in place without running another frame, so a
// difference in the picture comes from those changes.
class World : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // directories, so one cannot overwrite the scene another is loading.
        dir_ =
            std::filesystem::temp_directory_path() / ("haul-world-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An ofstream does not create directories, so this one has to exist before load() writes
        // into it.
        std::filesystem::create_directories(dir_ / "scenes");
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
        renderer_ = std::make_unique<SceneRenderer>(dir_);
    }
    // Releases in the reverse order of SetUp, with the directory removed last, when neither the
    // renderer nor the engine that were given its path exist any more.
    void TearDown() override {
        renderer_.reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Takes the scene's objects as JSON text, separated by commas and without the enclosing
    // brackets. It overwrites the same S.json, so a test may call it repeatedly.
    void load(const std::string& objects) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the engine reads the file.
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

// Counts pixels that are not exactly equal. The loop runs over the size of the first canvas, so
// the second must be at least as large.
int differing(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A fragment of an object, not a whole one: the caller writes the braces, the name and the
// position around it.
const char* kBox = R"("components": [ { "type": "MeshRenderer", "size": [2, 2] }, { "type": "BoxCollider" } ])";
const char* kPlayer =
    R"("components": [ { "type": "MeshRenderer", "look": "truck", "size": [2, 2] }, { "type": "BoxCollider" },
                                          { "type": "Role", "role": "player" } ])";

}  // namespace

// Builds a whole object, 3 by 3 units. The position and the extra text go in as raw JSON; the
// extra text lands inside the components array after the collider, so it must start with a comma.
std::string thing(const char* name, const char* look, const char* at = "[0, 0]", const char* extra = "") {
    return std::string(R"({ "name": ")") + name + R"(", "position": )" + at +
           R"(, "components": [ { "type": "MeshRenderer", "look": ")" + look +
           R"(", "size": [3, 3] }, { "type": "BoxCollider", "size": [3, 3] } )" + extra + " ] }";
}
const char* kCameraAtOrigin = R"({ "name": "View", "components": [ { "type": "Camera", "viewHeight": 20 } ] })";

TEST_F(World, EachLookHasADrawingOfItsOwnAndAnUnknownOneIsThePlainShape) {
    // An empty look gives the reference picture. The loop then changes the look on this same
    // object, so size, place and camera stay equal.
    load(std::string(kCameraAtOrigin) + ", " + thing("Thing", ""));
    Canvas plain = draw();
    const char* looks[] = {"ground", "road",    "marking", "zone",      "wall",       "building", "tree",   "finish",
                           "pump",   "barrier", "bonus",   "cylinders", "parking",    "heart",    "stars",  "clapping",
                           "coin",   "cone",    "bin",     "crate",     "roadblock",  "prop",     "barrel", "man",
                           "woman",  "cargo",   "drums",   "trailer",   "parked-car", "car",      "truck",  "fireworks",
                           "fire",   "arrow",   "people",  "junction"};
    for (const char* look : looks) {
        EXPECT_TRUE(WorldView::knowsLook(look)) << look;
        engine_->findByPath("Thing")->GetComponent<MeshRenderer>()->look = look;
        EXPECT_GT(differing(plain, draw()), 20) << look << " is drawn as a plain box";
    }
    EXPECT_FALSE(WorldView::knowsLook("Truck")) << "looks are exact words";
    engine_->findByPath("Thing")->GetComponent<MeshRenderer>()->look = "no such look";
    EXPECT_EQ(differing(plain, draw()), 0);
}

TEST_F(World, TheHighestPriorityEnabledCameraIsTheView) {
    load(R"({ "name": "Low", "position": [5, 5], "components": [ { "type": "Camera", "viewHeight": 30 } ] },
      { "name": "High", "position": [40, 0, 7], "components": [ { "type": "Camera", "priority": 2, "plane": "xz", "viewHeight": 20 } ] },
      { "name": "Rock", "components": [ { "type": "MeshRenderer", "size": [2, 2] } ] })");
    // With the x-z plane, position [40, 0, 7] gives the centre (40, 7) and leaves y as the height.
    // Raising y from 0 to 10 takes the view height from 20 to 40.
    draw();
    EXPECT_EQ(camera().centre, (Vec2{40, 7})) << "over the x-z plane";
    EXPECT_EQ(camera().viewHeight, 20);
    engine_->findByPath("High")->transform().setPosition({40, 10, 7});
    draw();
    EXPECT_EQ(camera().viewHeight, 40) << "its height widens the view";
    // A disabled camera drops out of the choice despite its priority of 2, which leaves Low.
    engine_->findByPath("High")->GetComponent<Camera>()->setEnabled(false);
    draw();
    EXPECT_EQ(camera().centre, (Vec2{5, 5}));
    EXPECT_EQ(camera().viewHeight, 30);
}

TEST_F(World, TheGuidePointsToTheCurrentTargetUntilItsRoleIsOff) {
    const char* roles = R"(, { "type": "Role", "role": "target", "rank": 1 } )";
    // A view 20 units high reaches 10 units up and, at 16:9, about 18 to the side, so targets at
    // 200 and 300 are out of the picture and the changed pixels belong to the guide. Rank 1 is
    // pointed at before rank 5.
    load(std::string(kCameraAtOrigin) + ", " + thing("Far", "zone", "[200, 0]", roles) + ", " +
         thing("Later", "zone", "[0, 300]", R"(, { "type": "Role", "role": "target", "rank": 5 } )"));
    Canvas guided = draw();
    engine_->findByPath("Far")->GetComponent<Role>()->setEnabled(false);
    Canvas next = draw();
    EXPECT_GT(differing(guided, next), 200) << "the guide turns to the next target";
    engine_->findByPath("Later")->GetComponent<Role>()->setEnabled(false);
    // With both roles off no guide is left, which makes this the baseline for finding the arrow's
    // pixels below.
    Canvas none = draw();
    EXPECT_GT(differing(next, none), 200);
    // The arrow sits at the right edge for a target to the east.
    int right = 0, left = 0;
    for (int y = 0; y < guided.height(); ++y)
        for (int x = 0; x < guided.width(); ++x)
            if (guided.pixel(x, y) != none.pixel(x, y)) (x > guided.width() / 2 ? right : left)++;
    // The floor of 1 keeps the check meaningful when nothing changed on the left: the right must
    // still have more than 10 changed pixels.
    EXPECT_GT(right, 10 * std::max(left, 1));
}

TEST_F(World, MenusHaveNoWorld) {
    load(R"({ "name": "Canvas", "components": [ { "type": "RectTransform", "rect": [0, 0, 100, 100] } ] })");
    Canvas c = draw();
    EXPECT_EQ(c.pixel(640, 360), c.pixel(10, 10)) << "only the background";
}

TEST_F(World, TheCameraFollowsTheDriveCameraWithItsViewHeight) {
    // The Camera component gives no view height of its own, so the 50 expected below can only come
    // from the VehicleCamera beside it.
    load(std::string(R"({ "name": "Truck", "tag": "Player", "position": [10, 20], )") + kBox + R"( },
      { "name": "DriveCamera", "position": [12, 26], "components": [ { "type": "VehicleCamera", "followSpeed": 0, "viewHeight": 50 },
                                                                  { "type": "Camera" } ] })");
    draw();
    EXPECT_EQ(camera().viewHeight, 50);
    // Read back after the frame instead of written as [12, 26], so the check holds wherever that
    // frame left the camera.
    Vec3 cam = engine_->findByPath("DriveCamera")->transform().position();
    EXPECT_EQ(camera().centre, (Vec2{cam.x, cam.y}));
}

TEST_F(World, WithoutACameraTheViewFollowsThePlayerElseFramesEverything) {
    load(std::string(R"({ "name": "Truck", "position": [10, 20], )") + kPlayer + R"( },
      { "name": "Rock", "position": [100, 20], )" +
         kBox + " }");
    draw();
    EXPECT_EQ(camera().centre, (Vec2{10, 20}));
    // Only the role goes off. The truck is still drawn and so still counts towards the framing.
    engine_->findByPath("Truck")->GetComponent<Role>()->setEnabled(false);
    draw();
    // The boxes are 2 wide at x 10 and 100, so together they span 9 to 101: the middle is 55 and
    // the width 92. View height times 16/9 is the view's width, which must exceed that.
    EXPECT_NEAR(camera().centre.x, 55, 0.01);
    EXPECT_GT(camera().viewHeight * 16 / 9, 92) << "both rocks in view";
}

TEST_F(World, EffectsShowWhileTheirChildrenAreActive) {
    // The bursts and the explosion start inactive and have renderers of their own, so the test
    // also covers that an inactive child's renderer stays out of the picture.
    load(std::string(R"({ "name": "Truck", )") + kPlayer + R"( },
      { "name": "FireWork", "position": [4, 0], "components": [ { "type": "MeshRenderer", "look": "fireworks", "size": [2, 2] } ], "children": [
          { "name": "Burst0", "active": false, "position": [0, 3], "components": [ { "type": "MeshRenderer", "shape": "circle", "size": [5, 5] } ] },
          { "name": "Burst1", "active": false, "position": [0, 6], "components": [ { "type": "MeshRenderer", "shape": "circle", "size": [5, 5] } ] } ] },
      { "name": "OilBarrel", "position": [-6, 0], "components": [ { "type": "MeshRenderer", "look": "barrel", "size": [2, 2] } ], "children": [
          { "name": "Explosion", "active": false, "components": [ { "type": "MeshRenderer", "size": [6, 6] } ] } ] })");
    Canvas quiet = draw();
    engine_->findByPath("FireWork/Burst0")->SetActive(true);
    engine_->findByPath("FireWork/Burst1")->SetActive(true);
    Canvas bursts = draw();
    EXPECT_GT(differing(quiet, bursts), 200);
    engine_->findByPath("FireWork/Burst0")->SetActive(false);
    engine_->findByPath("FireWork/Burst1")->SetActive(false);
    // Exactly zero is required: switching the bursts off must restore the first picture, which
    // also keeps it valid as the reference for the barrel.
    EXPECT_EQ(differing(quiet, draw()), 0) << "inactive bursts draw nothing, not even their own renderers";
    engine_->findByPath("OilBarrel/Explosion")->SetActive(true);
    EXPECT_GT(differing(quiet, draw()), 200) << "the barrel's explosion";
}

TEST_F(World, APropAlreadyHitFades) {
    load(std::string(R"({ "name": "Truck", )") + kPlayer + R"( },
      )" +
         thing("Cone", "cone", "[4, 0]"));
    Canvas standing = draw();
    // A disabled collider on a prop that is still drawn is what marks it as hit; its renderer is
    // left untouched.
    engine_->findByPath("Cone")->GetComponent<BoxCollider>()->setEnabled(false);
    EXPECT_GT(differing(standing, draw()), 50);
}

TEST_F(World, AViewWiderThanTheGroundShowsTheSameGroundOutToItsEdges) {
    // Each scene's ground is at the centre of a view that reaches past it; every pixel along
    // the view's border is then the ground's own colour, not the background under the world.
    struct Case {
        const char* what;
        const char* scene;
    };
    // The sizes leave bare space that has to be filled. In the first case a view 20 high is about
    // 35.6 wide at 16:9, so a ground 20 wide stops nearly 8 units short on either side. The second
    // has no ground look and qualifies by its size, 70 by 70.
    const Case cases[] = {
        {"a level's ground, narrower than the view",
         R"({ "name": "View", "components": [ { "type": "Camera", "viewHeight": 20 } ] },
            { "name": "Ground", "components": [ { "type": "MeshRenderer", "look": "ground", "size": [20, 400], "color": [0.7, 0.6, 0.4, 1] } ] })"},
        {"a plain shape large enough to be ground, under a turned camera",
         R"({ "name": "View", "rotation": [0, 0, 30], "components": [ { "type": "Camera", "viewHeight": 120, "followRotation": true } ] },
            { "name": "Field", "components": [ { "type": "MeshRenderer", "size": [70, 70], "color": [0.3, 0.55, 0.6, 1] } ] })"},
        {"a round ground, the view past it on every side",
         R"({ "name": "View", "components": [ { "type": "Camera", "viewHeight": 40 } ] },
            { "name": "Island", "components": [ { "type": "MeshRenderer", "look": "ground", "shape": "circle", "size": [30, 30] } ] })"},
    };
    for (const Case& c : cases) {
        load(c.scene);
        Canvas view = draw();
        // The centre pixel stands for the ground's colour, so a scene added here must have nothing
        // else drawn at the middle of the view.
        const std::uint32_t ground = view.pixel(view.width() / 2, view.height() / 2);
        int gaps = 0;
        // The corners are visited by both loops and may count twice, which does not matter as the
        // expected count is zero.
        for (int x = 0; x < view.width(); ++x)
            gaps += (view.pixel(x, 0) != ground) + (view.pixel(x, view.height() - 1) != ground);
        for (int y = 0; y < view.height(); ++y)
            gaps += (view.pixel(0, y) != ground) + (view.pixel(view.width() - 1, y) != ground);
        EXPECT_EQ(gaps, 0) << c.what << ": border pixels that are not the ground";
    }
}
