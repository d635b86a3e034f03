// Handles to objects and components, and where components are placed: a handle made, copied,
// moved or assigned reads its target until the target goes and none after, whichever of the
// two goes first; components of every size and alignment get places of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "runtime/core/Engine.h"
#include "support/TempDir.h"

using namespace haul;

namespace {

struct Small : Component {
    int value = 0;
};
struct Aligned16 : Component {
    alignas(16) unsigned char bytes[24] = {};
};
struct Aligned64 : Component {
    alignas(64) unsigned char bytes[8] = {};
};
struct Large : Component {
    unsigned char bytes[4000] = {};
};

class Handles : public ::testing::Test {
protected:
    TempDir dir_{"haul-handles"};
    Engine engine_{EngineConfig{dir_.path(), dir_.path(), {}}};
};

}  // namespace

TEST_F(Handles, CopiesMovesAndAssignmentsFollowTheTarget) {
    GameObject* o = engine_.createObject("O");
    Small& s = o->AddComponent<Small>();
    Ref<Small> first = &s;
    Ref<Small> copy = first;
    Ref<Small> moved = std::move(copy);
    Ref<Component> widened = moved;
    Ref<Small> assigned;
    assigned = first;
    Ref<Small> overwritten = &s;
    overwritten = nullptr;
    EXPECT_EQ(first.get(), &s);
    EXPECT_EQ(moved.get(), &s);
    EXPECT_EQ(widened.get(), &s);
    EXPECT_EQ(assigned.get(), &s);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(overwritten);
    EXPECT_TRUE(first == assigned);
    Component::Destroy(o);
    engine_.runFrame(1.0 / 60);
    for (const Ref<Small>* r : {&first, &moved, &assigned}) EXPECT_FALSE(*r);
    EXPECT_FALSE(widened);
    EXPECT_THROW((void)first->value, NullReferenceError);
    // Handles copied and dropped after the target went.
    Ref<Small> late = first;
    first = Ref<Small>();
    EXPECT_FALSE(late);
}

TEST_F(Handles, AHandleDroppedBeforeItsTargetLeavesTheTargetWhole) {
    GameObject* o = engine_.createObject("O");
    {
        Ref<GameObject> brief = o;
        EXPECT_EQ(brief.get(), o);
    }
    Ref<GameObject> again = o;
    EXPECT_EQ(again.get(), o);
    EXPECT_EQ(again->name(), "O");
}

TEST_F(Handles, ComponentsGetPlacesOfTheirOwnAlignedAsTheirTypesAsk) {
    GameObject* o = engine_.createObject("O");
    std::vector<Component*> made;
    for (int i = 0; i < 300; ++i) {
        made.push_back(&o->AddComponent<Small>());
        made.push_back(&o->AddComponent<Aligned16>());
        made.push_back(&o->AddComponent<Aligned64>());
    }
    made.push_back(&o->AddComponent<Large>());
    std::set<std::uintptr_t> places;
    for (Component* c : made) {
        const auto at = reinterpret_cast<std::uintptr_t>(c);
        EXPECT_TRUE(places.insert(at).second) << "two components in one place";
        if (dynamic_cast<Aligned16*>(c)) EXPECT_EQ(at % 16, 0u);
        if (dynamic_cast<Aligned64*>(c)) EXPECT_EQ(at % 64, 0u);
    }
    // No two overlap: each place is at least its component's size before the next one.
    std::vector<std::pair<std::uintptr_t, std::size_t>> spans;
    for (Component* c : made) {
        std::size_t size = dynamic_cast<Small*>(c)       ? sizeof(Small)
                           : dynamic_cast<Aligned16*>(c) ? sizeof(Aligned16)
                           : dynamic_cast<Aligned64*>(c) ? sizeof(Aligned64)
                                                         : sizeof(Large);
        spans.push_back({reinterpret_cast<std::uintptr_t>(c), size});
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_GE(spans[i].first, spans[i - 1].first + spans[i - 1].second);
    // Every byte of each is its own: writing all of them leaves the others' values.
    for (Component* c : made)
        if (auto* s = dynamic_cast<Small*>(c)) s->value = 7;
    for (Component* c : made)
        if (auto* a = dynamic_cast<Aligned16*>(c)) std::fill(std::begin(a->bytes), std::end(a->bytes), 0xff);
    for (Component* c : made)
        if (auto* s = dynamic_cast<Small*>(c)) EXPECT_EQ(s->value, 7);
}
