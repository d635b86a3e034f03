// Colliders without a body sit on static bodies of their own, which follow wherever code puts
// the collider's object or any of its parents, and stay where they are otherwise.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Physics.h"
#include "platform/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/physics/PhysicsWorld.h"
#include "support/TempDir.h"

using namespace haul;

namespace {

class StaticColliders : public ::testing::Test {
public:
    TempDir dir_{"haul-static-colliders"};
    Engine engine_{EngineConfig{dir_.path(), dir_.path(), {}}};

    b2Body* bodyOf(const Collider& c) {
        auto& world = const_cast<b2World&>(engine_.module<PhysicsWorld>()->box2d());
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (f->GetUserData().pointer == reinterpret_cast<uintptr_t>(&c)) return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(StaticColliders, FollowTheirObjectsAndEveryParentMovedByCode) {
    // Two rows under one yard; the second wall of the first row is made after the other row's,
    // so that the walls of a row are not neighbours in the order they were made.
    GameObject* yard = engine_.createObject("Yard");
    GameObject* rowA = engine_.createObject("RowA", yard);
    GameObject* rowB = engine_.createObject("RowB", yard);
    auto wall = [&](const char* name, GameObject* row, float x) -> BoxCollider& {
        GameObject* o = engine_.createObject(name, row);
        o->transform().setLocalPosition({x, 1, 0});
        return o->AddComponent<BoxCollider>();
    };
    std::vector<BoxCollider*> walls = {&wall("A1", rowA, 1), &wall("B1", rowB, 5), &wall("A2", rowA, 3)};
    GameObject* spare = &wall("Spare", rowA, 8).gameObject();
    // A row of its own, to go with its wall: a parent the world follows, swept.
    GameObject* rowC = engine_.createObject("RowC", yard);
    wall("C1", rowC, 20);
    rowB->transform().setLocalPosition({0, 10, 0});

    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"made", [] {}},
        {"nothing moved", [] {}},
        {"one wall moved",
         [&] {
             walls[2]->transform().setLocalPosition({4, 2, 0});
         }},
        {"its row moved",
         [&] {
             rowA->transform().setLocalPosition({-3, 0, 0});
         }},
        {"the yard turned",
         [&] {
             yard->transform().setLocalEulerAngles({0, 0, 30});
         }},
        {"the other row scaled",
         [&] {
             rowB->transform().setLocalScale({2, 1, 1});
         }},
        {"the yard moved and a wall turned",
         [&] {
             yard->transform().setLocalPosition({7, -2, 0});
             walls[0]->transform().setLocalEulerAngles({0, 0, -45});
         }},
        {"a row moved under the other", [&] { rowB->setParent(rowA); }},
        {"the yard turned back",
         [&] {
             yard->transform().setLocalEulerAngles({0, 0, 0});
         }},
        {"a wall placed in the world",
         [&] {
             walls[1]->transform().setPosition({-6, 4, 0});
         }},
        {"another wall destroyed", [&] { Component::Destroy(spare); }},
        {"a wall moved after",
         [&] {
             walls[0]->transform().Translate({0, 3, 0});
         }},
        {"a row put where it is", [&] { rowA->transform().setLocalPosition(rowA->transform().localPosition()); }},
        // After the frame's step, so that the world's lists still hold them when they are swept.
        {"a row destroyed with its wall, late in the frame",
         [&] { engine_.postEndOfFrame([&] { Component::Destroy(rowC); }); }},
        {"the yard moved after",
         [&] {
             yard->transform().Translate({1, 1, 0});
         }},
        {"made again after", [&] { wall("A3", rowA, 6); }},
        {"the yard moved last",
         [&] {
             yard->transform().Translate({-2, 0, 0});
         }},
    };
    for (const auto& [what, move] : moves) {
        move();
        engine_.runFrame(0.02);  // one step
        for (BoxCollider* c : walls) {
            const b2Body* body = bodyOf(*c);
            ASSERT_NE(body, nullptr) << what << ": " << c->name();
            const Vec3 p = c->transform().position();
            EXPECT_NEAR(body->GetPosition().x, p.x, 1e-4) << what << ": " << c->name();
            EXPECT_NEAR(body->GetPosition().y, p.y, 1e-4) << what << ": " << c->name();
            EXPECT_NEAR(std::remainder(body->GetAngle() - c->transform().angleZ() * kDegToRad, 2 * M_PI), 0, 1e-4)
                << what << ": " << c->name();
        }
    }
}

// What takes part in the world changes only with its colliders, bodies and hinges and their
// objects: each change below is followed at the next step, and objects with none of them
// come and go without touching the others.
TEST_F(StaticColliders, TheWorldFollowsEveryChangeOfWhatTakesPart) {
    GameObject* yard = engine_.createObject("Yard");
    GameObject* row = engine_.createObject("Row", yard);
    auto wall = [&](const char* name, GameObject* parent, float x) -> BoxCollider& {
        GameObject* o = engine_.createObject(name, parent);
        o->transform().setLocalPosition({x, 1, 0});
        return o->AddComponent<BoxCollider>();
    };
    BoxCollider& a = wall("A", row, 1);
    BoxCollider& b = wall("B", row, 3);
    BoxCollider& c = wall("C", yard, 5);
    // A car and its trailer, hitched.
    GameObject* car = engine_.createObject("Car");
    auto& carBody = car->AddComponent<Rigidbody>();
    car->AddComponent<BoxCollider>();
    GameObject* trailer = engine_.createObject("Trailer");
    trailer->transform().setLocalPosition({0, -2, 0});
    trailer->AddComponent<Rigidbody>();
    trailer->AddComponent<BoxCollider>();
    auto& hitch = trailer->AddComponent<HingeJoint>();
    hitch.connectedBody = &carBody;
    // Marks the wall for destruction in its step, so that a second step of the same frame
    // comes before the end of the frame's sweep.
    // It also looks, at the step after, whether the world still holds the wall.
    struct Wrecker : Component {
        GameObject* target = nullptr;
        const void* marked = nullptr;
        std::function<bool(const void*)> sits;
        std::vector<bool> seen;
        void FixedUpdate() override {
            if (marked) seen.push_back(sits(marked));
            marked = nullptr;
            if (target) {
                marked = target->GetComponent<BoxCollider>();
                Destroy(target);
            }
            target = nullptr;
        }
    };
    auto& wrecker = engine_.createObject("Wrecker")->AddComponent<Wrecker>();
    auto joints = [&] { return engine_.module<PhysicsWorld>()->box2d().GetJointCount(); };

    struct Case {
        const char* what;
        std::function<void()> change;
        bool a, b, c;
        int joints;
        double frame = 0.02;  // one step
    };
    GameObject* banner = nullptr;
    const std::vector<Case> cases = {
        {"made", [] {}, true, true, true, 1},
        {"an object without parts made under the row",
         [&] {
             banner = engine_.createObject("Banner", row);
             banner->AddComponent<Wrecker>();
         },
         true, true, true, 1},
        {"it moved", [&] { banner->setParent(yard); }, true, true, true, 1},
        {"it destroyed", [&] { Component::Destroy(banner); }, true, true, true, 1},
        {"the row deactivated", [&] { row->SetActive(false); }, false, false, true, 1},
        {"the row activated", [&] { row->SetActive(true); }, true, true, true, 1},
        {"a collider disabled", [&] { b.setEnabled(false); }, true, false, true, 1},
        {"and enabled", [&] { b.setEnabled(true); }, true, true, true, 1},
        {"a wall moved out of the row, the row deactivated",
         [&] {
             b.gameObject().setParent(yard);
             row->SetActive(false);
         },
         false, true, true, 1},
        {"the row activated", [&] { row->SetActive(true); }, true, true, true, 1},
        {"a wall destroyed", [&] { Component::Destroy(&a.gameObject()); }, false, true, true, 1},
        // Two steps in one frame: the first marks the wall, the second no longer has it.
        {"a wall marked in a step", [&] { wrecker.target = &c.gameObject(); }, false, true, false, 1, 0.04},
        {"the hinge's object destroyed", [&] { Component::Destroy(trailer); }, false, true, false, 0},
        {"nothing", [] {}, false, true, false, 0},
    };
    // By address only: a wall destroyed is not looked at, only whether a fixture still names it.
    const std::vector<const void*> walls = {&a, &b, &c};
    auto sitsInTheWorld = [&](const void* wall) {
        auto& world = const_cast<b2World&>(engine_.module<PhysicsWorld>()->box2d());
        for (b2Body* body = world.GetBodyList(); body; body = body->GetNext())
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                if (f->GetUserData().pointer == reinterpret_cast<uintptr_t>(wall)) return true;
        return false;
    };
    wrecker.sits = sitsInTheWorld;
    for (const Case& k : cases) {
        k.change();
        engine_.runFrame(k.frame);
        const bool expected[] = {k.a, k.b, k.c};
        for (std::size_t i = 0; i < walls.size(); ++i)
            EXPECT_EQ(sitsInTheWorld(walls[i]), expected[i]) << k.what << ": wall " << i;
        EXPECT_EQ(joints(), k.joints) << k.what;
    }
    // The wall marked in the first step of its frame had left the world by the second.
    EXPECT_EQ(wrecker.seen, std::vector<bool>{false});
}

// A collider's size, centre and trigger flag, set in code or through its fields as a scene
// or a script does, remake its fixture at the next step; setting what it already is leaves
// the world as it is.
TEST_F(StaticColliders, AShapeChangedInCodeOrByItsFieldsRemakesTheFixture) {
    GameObject* post = engine_.createObject("Post");
    post->transform().setLocalPosition({2, 0, 0});
    auto& wall = post->AddComponent<BoxCollider>();
    GameObject* car = engine_.createObject("Car");
    car->AddComponent<Rigidbody>();
    auto& bumper = car->AddComponent<BoxCollider>();
    struct NoPaths : RefResolver {
        GameObject* resolve(std::string_view) const override { return nullptr; }
    } none;
    const TypeInfo* type = Registry::instance().find("BoxCollider");
    ASSERT_NE(type, nullptr);
    auto setField = [&](Collider& c, const char* name, Json value) { type->field(name)->set(c, value, none); };
    auto fixtureOf = [&](const Collider& c) -> b2Fixture* {
        b2Body* body = bodyOf(c);
        for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext())
            if (f->GetUserData().pointer == reinterpret_cast<uintptr_t>(&c)) return f;
        return nullptr;
    };
    // The fixture's box, in its body's frame: half extents and centre.
    auto boxOf = [&](const Collider& c) {
        const auto* shape = static_cast<const b2PolygonShape*>(fixtureOf(c)->GetShape());
        const b2Vec2 lo = shape->m_vertices[0], hi = shape->m_vertices[2];
        return std::vector<float>{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.x + lo.x) / 2, (hi.y + lo.y) / 2};
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<float> box;  // half width, half height, centre x, y
        bool sensor;
        bool changed;  // the world has something to follow
    };
    const std::vector<Case> cases = {
        {"made", [] {}, {0.5f, 0.5f, 0, 0}, false, false},
        {"sized in code",
         [&] {
             wall.setSize({4, 2});
             bumper.setSize({4, 2});
         },
         {2, 1, 0, 0},
         false,
         true},
        {"moved off centre in code",
         [&] {
             wall.setCenter({1, -1});
             bumper.setCenter({1, -1});
         },
         {2, 1, 1, -1},
         false,
         true},
        {"made a trigger in code",
         [&] {
             wall.setTrigger(true);
             bumper.setTrigger(true);
         },
         {2, 1, 1, -1},
         true,
         true},
        {"set to what it is",
         [&] {
             wall.setSize({4, 2});
             bumper.setTrigger(true);
         },
         {2, 1, 1, -1},
         true,
         false},
        {"sized by its field",
         [&] {
             setField(wall, "size", {6, 6});
             setField(bumper, "size", {6, 6});
         },
         {3, 3, 1, -1},
         true,
         true},
        {"solid again by its field",
         [&] {
             setField(wall, "isTrigger", false);
             setField(bumper, "isTrigger", false);
         },
         {3, 3, 1, -1},
         false,
         true},
        {"centred by its field",
         [&] {
             setField(wall, "center", {0, 0});
             setField(bumper, "center", {0, 0});
         },
         {3, 3, 0, 0},
         false,
         true},
    };
    for (const Case& k : cases) {
        const std::uint64_t version = PhysicsWorld::partsVersion();
        k.change();
        EXPECT_EQ(PhysicsWorld::partsVersion() != version, k.changed) << k.what;
        engine_.runFrame(0.02);  // one step
        const std::vector<Collider*> colliders = {&wall, &bumper};
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            const Collider& c = *colliders[i];
            const b2Fixture* f = fixtureOf(c);
            ASSERT_NE(f, nullptr) << k.what << ": " << c.name();
            const std::vector<float> box = boxOf(c);
            for (std::size_t j = 0; j < box.size(); ++j)
                EXPECT_NEAR(box[j], k.box[j], 1e-5) << k.what << ": " << c.name();
            EXPECT_EQ(f->IsSensor(), k.sensor) << k.what << ": " << c.name();
        }
    }
    EXPECT_EQ(type->field("size")->get(wall), Json::array({6.0, 6.0}));
}

// A body under parents is pulled back onto its object after each step through the parents'
// pose, which the world keeps while code writes none of their transforms: whatever code does
// to the object or a parent between steps, the body starts the step where code put the object
// and the object ends it where the body went.
TEST_F(StaticColliders, ABodyUnderParentsFollowsEveryMoveOfThemByCode) {
    GameObject* yard = engine_.createObject("Yard");
    GameObject* row = engine_.createObject("Row", yard);
    GameObject* other = engine_.createObject("Other");
    GameObject* cart = engine_.createObject("Cart", row);
    cart->transform().setLocalPosition({2, 1, 0});
    auto& body = cart->AddComponent<Rigidbody>();
    body.linearDamping = 0;
    body.angularDamping = 0;
    auto& shape = cart->AddComponent<BoxCollider>();
    row->transform().setLocalPosition({0, 5, 0});

    // Each move is followed by a step with nothing moved, which keeps the parents' pose.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"made", [] {}},
        {"its row moved",
         [&] {
             row->transform().Translate({1, 0, 0});
         }},
        {"the yard moved",
         [&] {
             yard->transform().setLocalPosition({0, -2, 0});
         }},
        {"the yard turned",
         [&] {
             yard->transform().setLocalEulerAngles({0, 0, 90});
         }},
        {"the row scaled",
         [&] {
             row->transform().setLocalScale({2, 1, 1});
         }},
        {"the row put where it is", [&] { row->transform().setLocalPosition(row->transform().localPosition()); }},
        {"the cart placed in the world",
         [&] {
             cart->transform().setPosition({-1, 2, 0});
         }},
        {"the cart and the yard moved",
         [&] {
             cart->transform().Translate({0, 1, 0});
             yard->transform().Translate({1, 0, 0});
         }},
        {"the row moved under another parent",
         [&] {
             other->transform().setLocalPosition({10, 0, 0});
             row->setParent(other);
         }},
        {"the other parent moved",
         [&] {
             other->transform().Translate({0, 1, 0});
         }},
    };
    const Vec2 velocity{0.5f, -0.25f};
    for (const auto& [what, move] : moves)
        for (int step = 0; step < 2; ++step) {
            if (step == 0) move();
            const char* when = step == 0 ? "the step after" : "the step after that";
            body.velocity = velocity;
            const Vec3 start = cart->transform().position();
            engine_.runFrame(0.02);  // one step
            const b2Body* b = bodyOf(shape);
            ASSERT_NE(b, nullptr) << what;
            const Vec3 p = cart->transform().position();
            EXPECT_NEAR(p.x, start.x + velocity.x * 0.02f, 1e-4) << what << ", " << when;
            EXPECT_NEAR(p.y, start.y + velocity.y * 0.02f, 1e-4) << what << ", " << when;
            EXPECT_NEAR(b->GetPosition().x, p.x, 1e-4) << what << ", " << when;
            EXPECT_NEAR(b->GetPosition().y, p.y, 1e-4) << what << ", " << when;
        }
}
