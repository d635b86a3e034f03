// Colliders without a body sit on static bodies of their own, which follow wherever code puts
// the collider's object or any of its parents, and stay where they are otherwise.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Physics.h"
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
        o->transform().localPosition = {x, 1, 0};
        return o->AddComponent<BoxCollider>();
    };
    std::vector<BoxCollider*> walls = {&wall("A1", rowA, 1), &wall("B1", rowB, 5), &wall("A2", rowA, 3)};
    rowB->transform().localPosition = {0, 10, 0};

    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"made", [] {}},
        {"nothing moved", [] {}},
        {"one wall moved", [&] { walls[2]->transform().localPosition = {4, 2, 0}; }},
        {"its row moved", [&] { rowA->transform().localPosition = {-3, 0, 0}; }},
        {"the yard turned", [&] { yard->transform().localEulerAngles.z = 30; }},
        {"the other row scaled", [&] { rowB->transform().localScale = {2, 1, 1}; }},
        {"the yard moved and a wall turned", [&] {
             yard->transform().localPosition = {7, -2, 0};
             walls[0]->transform().localEulerAngles.z = -45;
         }},
        {"a row moved under the other", [&] { rowB->setParent(rowA); }},
        {"the yard turned back", [&] { yard->transform().localEulerAngles.z = 0; }},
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
