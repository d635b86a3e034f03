// The trailer: hitching at the tow point, being pulled along, letting go; and the mission
// zones that need one.
#include <gtest/gtest.h>

#include <cmath>

#include "VehicleFixture.h"
#include "vehicle/MissionZone.h"

using namespace haul;
using haul::test::VehicleYard;

namespace {

// Drops the height, so distances are measured on the ground plane.
Vec2 flat(Vec3 v) { return {v.x, v.y}; }

class TrailerYard : public VehicleYard {
protected:
    Vec2 pin() { return flat(engine_->findByPath("TestYard/Trailer/Hitch")->transform().position()); }
    // Distance from the truck's tow point to the trailer's pin, worked out afresh from both
    // positions at each call.
    float gap() { return (vehicle().rearHitchPosition() - pin()).length(); }
    /// Reverses straight back onto the trailer 40 units behind; true once hitched.
    bool reverseOntoTrailer() {
        engine_->keyDown("down");
        // Gives up after 720 frames, or 12 seconds, and stops on the very frame that hitches. The
        // key is released either way, so it cannot fight a later throttle.
        for (int i = 0; i < 12 * 60 && !trailer().hitched; ++i) frames(1);
        engine_->keyUp("down");
        return trailer().hitched;
    }
    void place(GameObject& o, Vec2 p, float angle) {
        o.transform().setPosition({p.x, p.y, 0});
        o.transform().setAngleZ(angle);
    }
    /// A mission zone across the yard ahead of the truck, 20 units deep, showing a marker.
    MissionZone& zoneAhead(float y) {
        GameObject* z = engine_->createObject("Zone", engine_->findByPath("TestYard"));
        z->transform().setLocalPosition({0, y, 0});
        auto& box = z->AddComponent<BoxCollider>();
        // Set at y 40, a depth of 20 covers 30 to 50 in the yard's coordinates.
        box.setSize({40, 20});
        box.setTrigger(true);
        auto& zone = z->AddComponent<MissionZone>();
        marker_ = engine_->createObject("Marker");
        // Hidden first, so finding it active later means the zone showed it.
        marker_->SetActive(false);
        zone.show.push_back(marker_);
        return zone;
    }
    GameObject* marker_ = nullptr;
};

}  // namespace

TEST_F(TrailerYard, ReversingOntoTheHitchHitchesAndTheTrailerIsPulledAlong) {
    ASSERT_FALSE(trailer().hitched);
    ASSERT_TRUE(reverseOntoTrailer());
    EXPECT_EQ(trailer().towedBy.get(), &truck());
    EXPECT_LE(gap(), trailer().hitchRange);
    // Taken after the reversing, so only the pull forward counts.
    float startY = trailerObject().transform().position().y;

    engine_->keyDown("up");
    seconds(5);
    EXPECT_LT(gap(), 0.2f) << "the pin holds the tow point";
    EXPECT_GT(trailerObject().transform().position().y - startY, 30) << "pulled along";
    // Round a corner: the trailer follows, folded less than its limit.
    axis("Horizontal", 1);
    seconds(2);
    // The remainder gives the shorter signed angle: headings of 350 and 10 differ by -20, not 340.
    // The lower bound below shows that the truck really was cornering.
    float fold = std::remainder(truck().transform().angleZ() - trailerObject().transform().angleZ(), 360.0f);
    EXPECT_LT(std::fabs(fold), trailer().maxFold + 1);
    EXPECT_GT(std::fabs(fold), 5);
    EXPECT_LT(gap(), 0.3f);
}

TEST_F(TrailerYard, TouchingTheHitchWithTheTrucksSideDoesNotHitch) {
    // Alongside the pin: the body overlaps the hitch's trigger, the tow point is 2.9 units off.
    place(truck(), pin() + Vec2{1.5f, 0}, 0);
    seconds(1);
    EXPECT_FALSE(trailer().hitched);
    // The tow point lies 2.5 behind the truck's origin, so it is off by (1.5, -2.5), a length of
    // 2.9.
    EXPECT_GT(gap(), trailer().hitchRange);
}

TEST_F(TrailerYard, ATruckThatTouchedTheHitchHitchesOnceItsTowPointComesInRange) {
    place(truck(), pin() + Vec2{1.5f, 0}, 0);
    seconds(0.5);
    ASSERT_FALSE(trailer().hitched);
    // Offset (0.3, 2.7 - 2.5) gives 0.36. Touching alone was refused above, so the range must be
    // tested again after the first contact.
    place(truck(), pin() + Vec2{0.3f, 2.7f}, 0);  // tow point 0.36 from the pin
    seconds(0.2);
    EXPECT_TRUE(trailer().hitched);
}

TEST_F(TrailerYard, DetachedTrailerStaysWhereItWasLeft) {
    ASSERT_TRUE(reverseOntoTrailer());
    trailer().detach();
    EXPECT_FALSE(trailer().hitched);
    Vec2 left = flat(trailerObject().transform().position());
    engine_->keyDown("up");
    seconds(3);
    EXPECT_LT((flat(trailerObject().transform().position()) - left).length(), 0.5f);
    // The tow point was still at the pin when detach ran, so this also shows that the trailer did
    // not hitch again and follow.
    EXPECT_GT(gap(), 20);
}

TEST_F(TrailerYard, ZoneThatNeedsATrailerIgnoresATruckWithout) {
    MissionZone& zone = zoneAhead(40);
    zone.needsTrailer = true;
    engine_->keyDown("up");
    seconds(5);
    // Being past the far edge proves the zone was crossed, so the two checks below cannot pass
    // because the truck never got there.
    EXPECT_GT(truck().transform().position().y, 60) << "drove through";
    EXPECT_FALSE(zone.reached);
    EXPECT_FALSE(marker_->activeSelf());
}

TEST_F(TrailerYard, ZoneThatNeedsATrailerIsReachedTowingOne) {
    MissionZone& zone = zoneAhead(40);
    zone.needsTrailer = true;
    zone.detachTrailer = true;
    ASSERT_TRUE(reverseOntoTrailer());
    engine_->keyDown("up");
    // The loop ends on the frame that sets reached and no other frame runs, so the marker and the
    // detaching must come in that same frame.
    for (int i = 0; i < 20 * 60 && !zone.reached; ++i) frames(1);
    EXPECT_TRUE(zone.reached);
    EXPECT_TRUE(marker_->activeSelf());
    EXPECT_FALSE(trailer().hitched) << "dropped at the zone";
}

TEST_F(TrailerYard, ZoneWithASpeedLimitWaitsForTheVehicleToSlowDownInside) {
    MissionZone& zone = zoneAhead(40);
    zone.maxSpeed = 3;
    engine_->keyDown("up");
    while (truck().transform().position().y < 36) frames(1);
    // At 36 the truck is already inside. The zone therefore has to keep checking the speed during
    // the stay, as no second entry happens before the truck stops.
    EXPECT_FALSE(zone.reached) << "entered at speed";
    engine_->keyUp("up");
    engine_->keyDown("space");
    seconds(2);
    EXPECT_TRUE(zone.reached) << "stopped inside";
    EXPECT_TRUE(marker_->activeSelf());
}
