// The frame's walks over components: which components each hook reaches, in which order, and
// what a change made during a walk does to the rest of that walk and to the next frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "support/TempDir.h"

using namespace haul;

namespace {

std::vector<std::string> g_calls;

/// Logs its hooks as "NAME.Hook"; `during` runs inside its Update once, when set.
class Logger : public Component {
public:
    std::function<void()> during;
    void Start() override { g_calls.push_back(name() + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(name() + ".FixedUpdate"); }
    void Update() override {
        g_calls.push_back(name() + ".Update");
        if (auto f = std::move(during)) f();
    }
    void LateUpdate() override { g_calls.push_back(name() + ".LateUpdate"); }
};

/// Overrides one hook only.
class LateOnly : public Component {
public:
    void LateUpdate() override { g_calls.push_back(name() + ".LateUpdate"); }
};

/// Inherits its Update from a base that is not Component.
class InheritsUpdate : public Logger {};

class FrameWalk : public ::testing::Test {
public:
    void SetUp() override {
        g_calls.clear();
        engine_ = std::make_unique<Engine>(EngineConfig{dir_.path(), dir_.path(), {}});
    }
    void TearDown() override { engine_.reset(); }

    /// The first object of the name, depth first.
    GameObject* find(const std::string& name) {
        std::function<GameObject*(GameObject*)> walk = [&](GameObject* o) -> GameObject* {
            if (o->name() == name) return o;
            for (GameObject* c : o->children())
                if (GameObject* f = walk(c)) return f;
            return nullptr;
        };
        for (GameObject* r : engine_->roots())
            if (GameObject* f = walk(r)) return f;
        return nullptr;
    }
    Logger& add(const std::string& name, GameObject* parent = nullptr) {
        return engine_->createObject(name, parent)->AddComponent<Logger>();
    }
    /// One frame; the Update calls it made, in order.
    std::vector<std::string> updates() {
        g_calls.clear();
        engine_->runFrame(1.0 / 60);
        std::vector<std::string> out;
        for (const std::string& c : g_calls)
            if (c.ends_with(".Update")) out.push_back(c.substr(0, c.size() - 7));
        return out;
    }

    TempDir dir_{"haul-framewalk"};
    std::unique_ptr<Engine> engine_;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(FrameWalk, HooksRunInTheDocumentedOrderForTheComponentsThatHaveThem) {
    add("A");
    engine_->createObject("L")->AddComponent<LateOnly>();
    engine_->createObject("I")->AddComponent<InheritsUpdate>();
    g_calls.clear();
    engine_->runFrame(0.02);  // exactly one physics step
    EXPECT_EQ(g_calls, (Strings{"A.Start", "I.Start", "A.FixedUpdate", "I.FixedUpdate", "A.Update", "I.Update",
                                "A.LateUpdate", "L.LateUpdate", "I.LateUpdate"}));
}

// A change made by an Update reaches the rest of that frame's walk as a walk over the
// components live when it began would see it: a component disabled, deactivated or destroyed
// ahead is skipped; objects that were not live when the walk began wait for the next frame.
TEST_F(FrameWalk, ChangesMadeDuringTheUpdateWalk) {
    struct Case {
        const char* what;
        std::function<void(FrameWalk&)> act;  // from A's Update
        Strings thisFrame, nextFrame;
    };
    const std::vector<Case> cases = {
        {"nothing", [](FrameWalk&) {}, {"A", "B", "C"}, {"A", "B", "C"}},
        {"B disabled",
         [](FrameWalk& t) { t.find("B")->GetComponent<Logger>()->setEnabled(false); },
         {"A", "C"},
         {"A", "C"}},
        {"B deactivated", [](FrameWalk& t) { t.find("B")->SetActive(false); }, {"A", "C"}, {"A", "C"}},
        {"B destroyed", [](FrameWalk& t) { Component::Destroy(t.find("B")); }, {"A", "C"}, {"A", "C"}},
        {"B's parent deactivated", [](FrameWalk& t) { t.find("P")->SetActive(false); }, {"A", "C"}, {"A", "C"}},
        {"a new object", [](FrameWalk& t) { t.add("D"); }, {"A", "B", "C"}, {"A", "B", "C", "D"}},
        // Something that looks at the live components (a focus change) makes their lists again
        // while the walk is over them: the walk goes on over the lists it started with.
        {"a new object, the lists made again",
         [](FrameWalk& t) {
             t.add("D");
             t.engine_->notifyFocus(true);
         },
         {"A", "B", "C"},
         {"A", "B", "C", "D"}},
        {"C moved before B, the lists made again",
         [](FrameWalk& t) {
             t.find("C")->setParent(t.find("A"));
             t.engine_->notifyFocus(true);
         },
         {"A", "B", "C"},
         {"A", "C", "B"}},
        {"B destroyed, the lists made again",
         [](FrameWalk& t) {
             Component::Destroy(t.find("B"));
             t.engine_->notifyFocus(false);
         },
         {"A", "C"},
         {"A", "C"}},
        {"a component added to C",
         [](FrameWalk& t) { t.find("C")->AddComponent<Logger>(); },
         {"A", "B", "C"},
         {"A", "B", "C", "C"}},
        {"E, started before, activated again",
         [](FrameWalk& t) { t.find("E")->SetActive(true); },
         {"A", "B", "C"},
         {"A", "B", "C", "E"}},
        {"F, disabled before, enabled again",
         [](FrameWalk& t) { t.find("F")->GetComponent<Logger>()->setEnabled(true); },
         {"A", "B", "C", "F"},
         {"A", "B", "C", "F"}},
        {"C moved before B",
         [](FrameWalk& t) { t.find("C")->setParent(t.find("A")); },
         {"A", "B", "C"},
         {"A", "C", "B"}},
        {"B disabled and enabled again",
         [](FrameWalk& t) {
             auto* b = t.find("B")->GetComponent<Logger>();
             b->setEnabled(false);
             b->setEnabled(true);
         },
         {"A", "B", "C"},
         {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        engine_ = std::make_unique<Engine>(EngineConfig{dir_.path(), dir_.path(), {}});
        Logger& a = add("A");
        add("B", engine_->createObject("P"));
        add("C", engine_->createObject("Q"));
        add("E");
        add("F");
        updates();  // all start
        find("E")->SetActive(false);
        find("F")->GetComponent<Logger>()->setEnabled(false);
        ASSERT_EQ(updates(), (Strings{"A", "B", "C"}));
        a.during = [&] { c.act(*this); };
        EXPECT_EQ(updates(), c.thisFrame);
        EXPECT_EQ(updates(), c.nextFrame);
    }
}

// The last component that runs enables one after it, and disables one before it: the one after
// runs in the same walk, the one before is not called again.
TEST_F(FrameWalk, AChangeMadeByTheLastComponentThatRuns) {
    add("A");
    Logger& b = add("B");
    add("C");
    updates();  // all start
    find("C")->GetComponent<Logger>()->setEnabled(false);
    ASSERT_EQ(updates(), (Strings{"A", "B"}));
    b.during = [&] {
        find("A")->GetComponent<Logger>()->setEnabled(false);
        find("C")->GetComponent<Logger>()->setEnabled(true);
    };
    EXPECT_EQ(updates(), (Strings{"A", "B", "C"}));
    EXPECT_EQ(updates(), (Strings{"B", "C"}));
}

// The same rule for the physics step's walk: a component disabled ahead of the walk's place
// is skipped.
TEST_F(FrameWalk, AComponentDisabledDuringTheFixedUpdateWalk) {
    struct Disabler : Component {
        Ref<Component> target;
        void FixedUpdate() override {
            g_calls.push_back("X.FixedUpdate");
            if (auto* t = target.get()) t->setEnabled(false);
        }
    };
    auto& x = engine_->createObject("X")->AddComponent<Disabler>();
    Logger& b = add("B");
    x.target = &b;
    g_calls.clear();
    engine_->runFrame(0.02);
    EXPECT_EQ(g_calls, (Strings{"B.Start", "X.FixedUpdate"}));
}

TEST_F(FrameWalk, ActiveInHierarchyFollowsEveryChange) {
    GameObject* root = engine_->createObject("Root");
    GameObject* mid = engine_->createObject("Mid", root);
    GameObject* leaf = engine_->createObject("Leaf", mid);
    GameObject* other = engine_->createObject("Other");
    auto climbed = [](const GameObject* o) {
        for (; o; o = o->parent())
            if (!o->activeSelf()) return false;
        return true;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"made", [] {}},
        {"root inactive", [&] { root->SetActive(false); }},
        {"leaf inactive under an inactive root", [&] { leaf->SetActive(false); }},
        {"root active", [&] { root->SetActive(true); }},
        {"leaf active", [&] { leaf->SetActive(true); }},
        {"other inactive", [&] { other->SetActive(false); }},
        {"mid moved under other", [&] { mid->setParent(other); }},
        {"a child made under the inactive mid's parent", [&] { engine_->createObject("New", leaf); }},
        {"other active", [&] { other->SetActive(true); }},
        {"mid moved back under root", [&] { mid->setParent(root); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        for (GameObject* o : {root, mid, leaf, other, leaf->GetChild(0)})
            if (o) EXPECT_EQ(o->activeInHierarchy(), climbed(o)) << what << ": " << o->name();
    }
}

TEST_F(FrameWalk, EveryLiveComponentOfATypeInTheOrderOfAWalk) {
    add("A");
    Logger& b = add("B", engine_->createObject("P"));
    engine_->createObject("I")->AddComponent<InheritsUpdate>();
    auto walked = [this] {
        std::vector<Logger*> out;
        engine_->forEachLiveComponent([&](Component& c) {
            if (auto* l = dynamic_cast<Logger*>(&c)) out.push_back(l);
            return true;
        });
        return out;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"made", [] {}},
        {"B's parent inactive", [&] { find("P")->SetActive(false); }},
        {"B's parent active, B disabled (still live)",
         [&] {
             find("P")->SetActive(true);
             b.setEnabled(false);
         }},
        {"one added to A", [&] { find("A")->AddComponent<Logger>(); }},
        {"A moved under I", [&] { find("A")->setParent(find("I")); }},
        {"I destroyed", [&] { Component::Destroy(find("I")); }},
        {"swept", [&] { engine_->runFrame(1.0 / 60); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        for (int lookup = 1; lookup <= 2; ++lookup)
            EXPECT_EQ(Component::FindObjectsOfType<Logger>(), walked()) << what << ", lookup " << lookup;
    }
}

// A walk over the live components of a type keeps the rule of the frame's walks for what it
// reaches: a visitor that deactivates or destroys an object ahead makes the walk skip it, one
// that activates an object ahead makes the walk visit it; components added during the walk
// wait for the next one. The next walk sees every change.
TEST_F(FrameWalk, ChangesMadeDuringAWalkOverATypesLiveComponents) {
    struct Case {
        const char* what;
        std::function<void(FrameWalk&)> act;  // when the walk reaches A
        Strings thisWalk, nextWalk;
    };
    const std::vector<Case> cases = {
        {"nothing", [](FrameWalk&) {}, {"A", "B", "C"}, {"A", "B", "C"}},
        {"C deactivated", [](FrameWalk& t) { t.find("C")->SetActive(false); }, {"A", "B"}, {"A", "B"}},
        {"C's parent deactivated", [](FrameWalk& t) { t.find("Q")->SetActive(false); }, {"A", "B"}, {"A", "B"}},
        {"C destroyed", [](FrameWalk& t) { Component::Destroy(t.find("C")); }, {"A", "B"}, {"A", "B"}},
        {"E activated", [](FrameWalk& t) { t.find("E")->SetActive(true); }, {"A", "B", "C", "E"}, {"A", "B", "C", "E"}},
        {"B disabled (still live)",
         [](FrameWalk& t) { t.find("B")->GetComponent<Logger>()->setEnabled(false); },
         {"A", "B", "C"},
         {"A", "B", "C"}},
        {"D made", [](FrameWalk& t) { t.add("D"); }, {"A", "B", "C"}, {"A", "B", "C", "D"}},
        {"C deactivated, then E activated",
         [](FrameWalk& t) {
             t.find("C")->SetActive(false);
             t.find("E")->SetActive(true);
         },
         {"A", "B", "E"},
         {"A", "B", "E"}},
    };
    auto walk = [](std::function<void()> atA) {
        struct Visit {
            std::function<void()> atA;
            Strings names;
        } visit{std::move(atA), {}};
        detail::forEachLiveOfType(
            typeid(Logger), [](const Component& c) { return dynamic_cast<const Logger*>(&c) != nullptr; },
            [](Component& c, void* context) {
                auto* v = static_cast<Visit*>(context);
                v->names.push_back(c.name());
                if (c.name() == "A" && v->atA) std::exchange(v->atA, nullptr)();
                return true;
            },
            &visit);
        return visit.names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        engine_ = std::make_unique<Engine>(EngineConfig{dir_.path(), dir_.path(), {}});
        add("A");
        add("B", engine_->createObject("P"));
        add("C", engine_->createObject("Q"));
        add("E").gameObject().SetActive(false);
        ASSERT_EQ(walk(nullptr), (Strings{"A", "B", "C"}));  // remembered from here on
        EXPECT_EQ(walk([&] { c.act(*this); }), c.thisWalk);
        EXPECT_EQ(walk(nullptr), c.nextWalk);
    }
}
