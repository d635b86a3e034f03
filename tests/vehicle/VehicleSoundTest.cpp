// The vehicle's sound rules on their own: the engine speed through the gears and the
// throttle, the tyres' squeal by the pull of a turn or a slide, and a hit's loudness by its
// impulse; in the test yard, the scrape along a wall, which follows whatever moves the wall.
#include <gtest/gtest.h>

#include <functional>

#include "VehicleFixture.h"
#include "vehicle/VehicleSound.h"

using namespace haul;

TEST(VehicleSound, EngineSpeedClimbsEachGearAndDropsAtTheChange) {
    struct Case {
        float share, throttle, revs;
    } cases[] = {
        {0, 0, 0},           // idle
        {0, 1, 0.25f},       // revved at a standstill
        {0.15f, 0, 0.5f},    // halfway up first gear
        {0.3f, 0, 1},        // top of first
        {0.31f, 0, 0.419f},  // just into second: the revs drop
        {0.62f, 0, 1},       // top of second
        {1, 0, 1},           // top speed
        {1.5f, 2, 1},        // held to the range
        {-1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VehicleSound::engineSpeedFor(c.share, c.throttle), c.revs, 0.01f) << c.share << ", " << c.throttle;
}

TEST(VehicleSound, TyresSquealFromAHardPullOrASlide) {
    VehicleSound s;  // squealFrom 9, squealFull 16, slideFrom 1.5
    struct Case {
        float pull, slide, squeal;
    } cases[] = {{0, 0, 0},    {9, 0, 0},    {12.5f, 0, 0.5f}, {16, 0, 1},   {30, 0, 1},
                 {0, 1.5f, 0}, {0, 3, 0.5f}, {0, 6, 1},        {12.5f, 6, 1}};
    for (const Case& c : cases) EXPECT_NEAR(s.squealFor(c.pull, c.slide), c.squeal, 1e-4f) << c.pull << ", " << c.slide;
}

TEST(VehicleSound, AHitIsAsLoudAsItsImpulse) {
    VehicleSound s;  // minImpulse 2500, fullImpulse 24000
    struct Case {
        float impulse, volume;
    } cases[] = {{0, 0}, {2499, 0}, {2500, 0.25f}, {13250, 0.625f}, {24000, 1}, {100000, 1}};
    for (const Case& c : cases) EXPECT_NEAR(s.impactVolumeFor(c.impulse), c.volume, 1e-4f) << c.impulse;
}

// The truck (2 x 4.5, at the origin facing north) rests 0.1 short of the yard's wall (600 x 2),
// within the 0.15 that counts as touching; each case changes one thing the wall's place or box
// comes from, after a scrape has been heard, and the next frame must see it.
using haul::test::VehicleYard;

namespace {
class ScrapeYard : public VehicleYard {
protected:
    // The truck hits `other` and plays a frame on: whether it then scrapes along it.
    bool rubs(VehicleSound& sound, GameObject& other) {
        Collision hit;
        hit.gameObject = &other;
        sound.OnCollisionEnter(hit);
        frames(1);
        return sound.scraping;
    }
};
}  // namespace

TEST_F(ScrapeYard, TheScrapeFollowsEveryChangeOfTheWallAndItsBox) {
    struct Case {
        const char* change;
        std::function<void(GameObject& wall)> apply;
        bool scraping;
        std::function<void(GameObject& wall)> before = [](GameObject&) {};  // before the first scrape
    };
    auto holder = [](Vec3 at, GameObject& wall) {
        GameObject* h = GameObject::Create("Holder");
        h->transform().setLocalPosition(at);
        wall.setParent(h);
        return h;
    };
    const Case cases[] = {
        {"nothing", [](GameObject&) {}, true},
        {"the wall moved 0.15 away",
         [](GameObject& w) {
             w.transform().setLocalPosition({0, 3.5f, 0});
         },
         false},
        {"the wall scaled to half its depth",
         [](GameObject& w) {
             w.transform().setLocalScale({1, 0.5f, 1});
         },
         false},
        {"the wall turned on its end",
         [](GameObject& w) {
             w.transform().setLocalEulerAngles({0, 0, 90});
         },
         true},
        {"the box made thinner",
         [](GameObject& w) {
             w.GetComponent<BoxCollider>()->setSize({600, 1.5f});
         },
         false},
        {"the box's centre moved",
         [](GameObject& w) {
             w.GetComponent<BoxCollider>()->setCenter({0, 0.3f});
         },
         false},
        {"the box disabled", [](GameObject& w) { w.GetComponent<BoxCollider>()->setEnabled(false); }, false},
        {"the wall put under an object 1 further on",
         [&](GameObject& w) {
             holder({0, 1, 0}, w);
         },
         false},
        {"the wall's parent turned it behind the truck",
         [](GameObject& w) {
             w.parent()->transform().setLocalEulerAngles({0, 0, 180});
         },
         false,
         [&](GameObject& w) {
             holder({0, -10, 0}, w);
             w.transform().setLocalPosition({0, 13.35f, 0});
         }},
        {"the truck moved back 0.15",
         [&](GameObject&) {
             truck().transform().setLocalPosition({0, -0.15f, 0});
         },
         false},
        {"the truck's own box made shorter",
         [&](GameObject&) {
             truck().GetComponent<BoxCollider>()->setSize({2, 4.2f});
         },
         false},
        {"the truck's own box disabled", [&](GameObject&) { truck().GetComponent<BoxCollider>()->setEnabled(false); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        engine_.reset();
        SetUp();  // a fresh yard
        GameObject& wall = *engine_->findByPath("TestYard/Wall");
        VehicleSound& sound = *truck().GetComponent<VehicleSound>();
        sound.startEngine();
        wall.transform().setLocalPosition({0, 3.35f, 0});
        c.before(wall);
        auto rub = [&] { return rubs(sound, wall); };
        ASSERT_TRUE(rub());
        ASSERT_TRUE(rub());
        c.apply(wall);
        EXPECT_EQ(rub(), c.scraping);
    }
}

// Something with a body rubbed along (a car, the trailer) moves with its body; rubbing it does
// not have its moves counted for the followers of transforms (followTransform).
TEST_F(ScrapeYard, TheScrapeAlongSomethingWithABodyFollowsItWithoutCountingItsMoves) {
    GameObject& car = *GameObject::Create("Car");
    car.AddComponent<BoxCollider>().setSize({2, 2});
    car.AddComponent<Rigidbody>().bodyType = "kinematic";
    car.transform().setLocalPosition({0, 3.35f, 0});
    frames(1);
    VehicleSound& sound = *truck().GetComponent<VehicleSound>();
    sound.startEngine();
    auto rub = [&] { return rubs(sound, car); };
    ASSERT_TRUE(rub());
    ASSERT_TRUE(rub());
    const std::uint64_t moves = followedMoves();
    car.transform().setLocalPosition({0, 3.5f, 0});
    EXPECT_EQ(followedMoves(), moves);
    EXPECT_FALSE(rub());
}
