// The engine core: lifecycle, handles, routines, delayed calls, scene files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "host/headless/RuntimeProbe.h"
#include "host/headless/Recorder.h"

using namespace haul;

namespace {

/// An engine over a scene directory of the test's own.
class EngineFixture : public ::testing::Test {
protected:
    // The directory name carries the running test's own name, so two tests of this fixture do not
    // read each other's scene files. The scenes folder must exist before a test writes into it,
    // because an ofstream creates a file but not its parent folder.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("haul-engine-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
    }
    void TearDown() override {
        // The engine goes first, while its directory and the recorder are both still there; the
        // files are removed only when nothing is running over them.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and a load on the next line reads it whole. Writing the same name again replaces the earlier
    // text, which the bad-file test relies on.
    void scene(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
    }
    // Steps are a fixed sixtieth of a second whatever the wall clock does, so counts turn into
    // time exactly: 60 frames are one real second, before the time scale is applied.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->runFrame(1.0 / 60);
    }
    // The lookup sees live objects only and its result is dereferenced unchecked, so a test must
    // have a probe on an active object when it calls this. With kProbeScene that is P's probe
    // until P is deactivated.
    RuntimeProbe& probe() { return *FindObjectOfType<RuntimeProbe>(); }
    // Counters are read by name through the registry, the same way scene files reach fields, so
    // the name must be one registered for RuntimeProbe. The probe is looked up afresh at each
    // call; a test that has deactivated it reads through a kept reference instead.
    int field(const char* name) {
        return Registry::instance().find("RuntimeProbe")->field(name)->get(probe()).get<int>();
    }

    std::filesystem::path dir_;
    InstalledRecorder recorded_;  // outlives the engine, whose teardown logs
    std::unique_ptr<Engine> engine_;
};

// P is live from the load, while Inner sits under an inactive parent and so has not been awakened.
// P's "panel" is a path that the loader turns into a reference, and its one second wait is what
// the timing test below measures.
const char* kProbeScene = R"({ "objects": [
  { "name": "P", "components": [ { "type": "RuntimeProbe", "panel": "Panel", "waitSeconds": 1 } ] },
  { "name": "Panel", "active": false, "children": [
      { "name": "Inner", "components": [ { "type": "RuntimeProbe", "waitSeconds": 2 } ] } ] }
] })";

}  // namespace

TEST_F(EngineFixture, InactiveObjectsAwakeOnFirstActivationAndStartNextFrame) {
    scene("S", kProbeScene);
    engine_->loadSceneNow("S");
    GameObject* inner = engine_->findByPath("Panel/Inner");
    auto* innerProbe = inner->GetComponent<RuntimeProbe>();
    auto count = [&](Component& c, const char* f) {
        return Registry::instance().find("RuntimeProbe")->field(f)->get(c).get<int>();
    };
    // GetComponent hands out a component that has not yet been awakened, so its counters can be
    // read from before the first activation.
    EXPECT_EQ(count(*innerProbe, "awakes"), 0);
    // Awake and the enable hook run inside SetActive, before it returns; Start waits for the next
    // frame. The counts are therefore checked once without a frame between and once after one.
    engine_->findByPath("Panel")->SetActive(true);
    EXPECT_EQ(count(*innerProbe, "awakes"), 1);
    EXPECT_EQ(count(*innerProbe, "enables"), 1);
    EXPECT_EQ(count(*innerProbe, "starts"), 0);
    frames(1);
    EXPECT_EQ(count(*innerProbe, "starts"), 1);
    engine_->findByPath("Panel")->SetActive(false);
    EXPECT_EQ(count(*innerProbe, "disables"), 1);
    engine_->findByPath("Panel")->SetActive(true);
    EXPECT_EQ(count(*innerProbe, "awakes"), 1) << "Awake runs once";
    EXPECT_EQ(count(*innerProbe, "enables"), 2);
}

TEST_F(EngineFixture, HandlesReadNoneOnceTheTargetIsSweptAtTheEndOfTheFrame) {
    scene("S", kProbeScene);
    engine_->loadSceneNow("S");
    Ref<GameObject> panel = engine_->findByPath("Panel");
    // This handle points at a component of a child, not at the destroyed object itself, so it
    // shows that the sweep takes the whole subtree and clears handles to the parts as well.
    Ref<RuntimeProbe> innerProbe = engine_->findByPath("Panel/Inner")->GetComponent<RuntimeProbe>();
    Component::Destroy(panel.get());
    EXPECT_TRUE(panel) << "destruction waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(panel);
    EXPECT_FALSE(innerProbe) << "children go with their parent";
    // Reaching through an emptied handle throws instead of touching freed memory, so code holding
    // a stale handle gets an error it can catch.
    EXPECT_THROW((void)panel->name(), NullReferenceError);
}

TEST_F(EngineFixture, RoutinesEndWithTheirObjectAndWaitScaledTime) {
    scene("S", kProbeScene);
    engine_->loadSceneNow("S");
    frames(1);
    probe().StartCoroutine("countFrames");
    frames(3);
    // One count comes from StartCoroutine itself, which runs the routine up to its first wait
    // before returning, and three come from the frames: 1 + 3 = 4.
    EXPECT_EQ(field("frameCount"), 4) << "runs at once, then once per frame";
    // The reference is taken before the object is switched off: with P and Panel both inactive no
    // probe is live, and probe() would have nothing to return. Deactivation does not destroy the
    // component, so the reference stays good.
    RuntimeProbe& p = probe();
    p.gameObject().SetActive(false);
    frames(3);
    p.gameObject().SetActive(true);
    EXPECT_EQ(Registry::instance().find("RuntimeProbe")->field("frameCount")->get(p).get<int>(), 4)
        << "deactivation ends the routine";
    // One second of scaled time at time scale 0.5 is two real seconds.
    engine_->setTimeScale(0.5f);
    p.StartCoroutine("showPanelLater");
    // 110 frames are about 1.83 real seconds, or 0.92 scaled, short of the one second wait. The
    // next 15 bring it to about 1.04. The expected moment, frame 120, is left with room on both
    // sides so that rounding in the summed steps cannot decide the result.
    frames(110);
    EXPECT_FALSE(engine_->findByPath("Panel")->activeSelf());
    frames(15);
    EXPECT_TRUE(engine_->findByPath("Panel")->activeSelf());
}

TEST_F(EngineFixture, DelayedCallsFireAfterScaledTimeAndAreDroppedWithTheObject) {
    scene("S", kProbeScene);
    engine_->loadSceneNow("S");
    frames(1);
    Ref<RuntimeProbe> p = &probe();
    engine_->setTimeScale(0.001f);
    p->Invoke("ping", 0.003f);  // three real seconds at this scale
    // At scale 0.001 a delay of 0.003 falls due after 180 frames. 170 frames stop short of it and
    // 190 are past it, and the count of exactly 1 also shows that the call does not repeat.
    frames(170);
    EXPECT_EQ(Registry::instance().find("RuntimeProbe")->field("pings")->get(*p).get<int>(), 0);
    frames(20);
    EXPECT_EQ(Registry::instance().find("RuntimeProbe")->field("pings")->get(*p).get<int>(), 1);
    p->Invoke("ping", 1);
    Component::Destroy(&p->gameObject());
    frames(120);
    EXPECT_FALSE(p);
}

TEST_F(EngineFixture, ABadSceneFileIsRefusedNamingFileObjectAndFieldAndTheSceneStays) {
    scene("Good", kProbeScene);
    struct Case {
        const char* json;
        const char* expected;
    };
    // The expected text is looked for inside the message, so a row may give the whole message or
    // just its telling part. Nested objects are named by path ('A/B'). The integer row uses the
    // largest unsigned 64-bit value, which must be refused and not wrapped into range; the
    // exponent row is too large for a double and is refused by the parser itself.
    const Case cases[] = {
        {R"({"objects":[{"name":"A","components":[{"type":"Text","fontSize":"big"}]}]})",
         "assets/scenes/Bad.json: object 'A': component Text: field 'fontSize': expected an integer, got a text"},
        {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})",
         "assets/scenes/Bad.json: object 'A/B': unknown component type 'Nope'"},
        {R"({"objects":[{"name":"A","components":[{"type":"RuntimeProbe","panel":"Missing"}]}]})",
         "assets/scenes/Bad.json: object 'A': component RuntimeProbe: field 'panel': no object at path 'Missing'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Button","onClick":{"target":"/A","type":"RuntimeProbe","op":"nope"}}]}]})",
         "assets/scenes/Bad.json: object 'A': component Button: field 'onClick': binding names an unknown operation 'RuntimeProbe.nope'"},
        {R"({"objects":[{"name":["A"]}]})", "assets/scenes/Bad.json: object under '/': needs a \"name\""},
        {R"({"objects":[{"name":"A","colour":1}]})", "assets/scenes/Bad.json: object 'A': unknown key 'colour'"},
        {R"({"objects":[{"name":"A","components":[{"type":"Text","fontSize":18446744073709551615}]}]})",
         "field 'fontSize': integer out of 32-bit range"},
        {R"({"objects":[{"include":"../etc.json"}]})", "must be a path inside assets/scenes"},
        {R"({"objects":[{"include":"parts/none.json"}]})",
         "assets/scenes/Bad.json: include 'parts/none.json': no such file"},
        {R"({"objects":[ )", "assets/scenes/Bad.json: not valid JSON"},
        {R"({"objects":[{"name":"A","position":[263e5555555555,0]}]})", "assets/scenes/Bad.json: not valid JSON"},
    };
    // The good scene is loaded once, before the loop. Each refusal must leave it whole, or the
    // checks of the rows after it would fail too.
    engine_->loadSceneNow("Good");
    for (const Case& c : cases) {
        scene("Bad", c.json);
        try {
            engine_->loadSceneNow("Bad");
            // This records a failure without leaving the loop, so the remaining rows still run.
            // Only SceneError is caught; another exception type ends the test as a failure.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // Both the scene's name and one of its objects are checked, because a load that cleared
        // the tree before finding the error could still report the old name.
        EXPECT_EQ(engine_->activeScene(), "Good");
        EXPECT_NE(engine_->findByPath("P"), nullptr);
    }
}

TEST_F(EngineFixture, SceneNamesArePlainWordsNotPaths) {
    scene("Good", kProbeScene);
    engine_->loadSceneNow("Good");
    for (const char* name : {"../Good", "scenes/Good", "", "Good.json"}) {
        // The refusal comes back as an operation that is already finished and failed, with no
        // frame run in between, and not as an exception. "Good.json" is refused although a file of
        // that name exists, since a scene is named without its extension.
        auto op = SceneManager::LoadSceneAsync(name);
        EXPECT_TRUE(op->isDone() && op->failed()) << name;
    }
    EXPECT_EQ(engine_->activeScene(), "Good");
}

TEST_F(EngineFixture, IncludedFilesResolveReferencesFromTheirOwnRoot) {
    std::filesystem::create_directories(dir_ / "scenes" / "parts");
    // Both references are paths from the root of this included file: "Label" is its child and "."
    // is the root itself. They have to work whatever name the including scene gives that root.
    std::ofstream(dir_ / "scenes" / "parts" / "panel.json")
        << R"({"name":"Panel","children":[{"name":"Label","components":[{"type":"Text","text":"hi"}]}],
              "components":[{"type":"RuntimeProbe","label":"Label","panel":"."}]})";
    // The same part is included twice, and the keys beside "include" override the part's own name
    // and active state. With two Labels in the scene, a reference resolved from anywhere but its
    // own root would find the wrong one or none.
    scene(
        "S",
        R"({"objects":[{"include":"parts/panel.json","name":"First"},{"include":"parts/panel.json","name":"Second","active":false}]})");
    engine_->loadSceneNow("S");
    auto* second = engine_->findByPath("Second")->GetComponent<RuntimeProbe>();
    EXPECT_EQ(second->label.get(), engine_->findByPath("Second/Label")->GetComponent<Text>());
    EXPECT_EQ(second->panel.get(), engine_->findByPath("Second"));
    EXPECT_FALSE(engine_->findByPath("Second")->activeSelf());
}

TEST_F(EngineFixture, AButtonEventRunsEveryBoundOperationInOrder) {
    // The middle binding has no target because its operation is static. Placing it between two
    // calls on P makes a reordering or a dropped entry visible in the log.
    scene("S", R"({"objects":[
      {"name":"P","components":[{"type":"RuntimeProbe"}]},
      {"name":"B","components":[{"type":"Button","onClick":[
          {"target":"/P","type":"RuntimeProbe","op":"ping"},
          {"type":"RuntimeProbe","op":"staticPing"},
          {"target":"/P","type":"RuntimeProbe","op":"ping"}]}]}]})");
    engine_->loadSceneNow("S");
    engine_->findByPath("B")->GetComponent<Button>()->click();
    // Only the two calls on the instance raise the counter; the static one leaves its trace in the
    // log alone, which is why the order is checked there.
    EXPECT_EQ(field("pings"), 2);
    std::vector<std::string> expected{"ping", "static ping", "ping"};
    std::vector<std::string> got;
    // The engine logs lines of its own, so only those containing "ping" are kept; "static ping"
    // contains it too and stays in its place.
    for (auto& l : recorded_.log)
        if (l.find("ping") != std::string::npos) got.push_back(l);
    EXPECT_EQ(got, expected);
}

// Lookups by type remember what they found until the tree changes; after every kind of
// change (and after activations, which are not changes of the tree) they must still answer
// what a walk of the live objects answers.
TEST_F(EngineFixture, LookupsByTypeFollowEveryChangeOfTheTree) {
    scene("S", kProbeScene);
    scene("T", R"({ "objects": [ { "name": "Q", "components": [ { "type": "RuntimeProbe" } ] } ] })");
    engine_->loadSceneNow("S");
    // This is the reference answer: it goes through the live components anew each time and
    // remembers nothing. The callback is a plain function with a void pointer for context, so the
    // result travels out through the address of first.
    auto walked = [] {
        RuntimeProbe* first = nullptr;
        detail::forEachLiveComponent(
            [](Component& c, void* out) {
                if (auto* p = dynamic_cast<RuntimeProbe*>(&c)) {
                    *static_cast<RuntimeProbe**>(out) = p;
                    // Returning false ends the walk, so the answer is the first probe in walk
                    // order and not the last.
                    return false;
                }
                return true;
            },
            &first);
        return first;
    };
    GameObject* p = engine_->findByPath("P");
    GameObject* panel = engine_->findByPath("Panel");
    GameObject* extra = nullptr;
    // The steps build on one another and their order matters. Once the "swept" step has run, p and
    // extra point at destroyed objects, so the later steps use only panel and fresh lookups. At
    // the end the probe under the kept Panel is the one still live.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"loaded", [] {}},
        {"first object inactive", [&] { p->SetActive(false); }},
        {"inner panel active", [&] { panel->SetActive(true); }},
        {"inner panel inactive: none live", [&] { panel->SetActive(false); }},
        {"a new root with a probe",
         [&] {
             extra = GameObject::Create("Extra");
             extra->AddComponent<RuntimeProbe>();
         }},
        {"the new root moved under the first object", [&] { extra->setParent(p); }},
        {"first object active again", [&] { p->SetActive(true); }},
        {"first object's probe pending destruction", [&] { Component::Destroy(p); }},
        {"swept", [&] { frames(1); }},
        {"panel kept across loads",
         [&] {
             panel->SetActive(true);
             Component::DontDestroyOnLoad(panel);
         }},
        {"another scene loaded", [&] { engine_->loadSceneNow("T"); }},
        {"the new scene's root inactive", [&] { engine_->findByPath("Q")->SetActive(false); }},
    };
    // The first lookup after a change walks; the second remembers; the third reuses.
    for (const auto& [what, step] : steps) {
        step();
        for (int lookup = 1; lookup <= 3; ++lookup)
            EXPECT_EQ(FindObjectOfType<RuntimeProbe>(), walked()) << what << ", lookup " << lookup;
    }
}

TEST_F(EngineFixture, WorldPositionsAtOnceAreEachTransformsOwn) {
    // Roots, children sharing a parent (turned and scaled), a deeper child, and a parent that
    // comes back after another: every place bit for bit as position() gives it.
    GameObject* a = engine_->createObject("A");
    a->transform().setLocalPosition({10, -4, 1});
    a->transform().setLocalEulerAngles({0, 0, 33});
    a->transform().setLocalScale({2, 0.5f, 1});
    GameObject* b = engine_->createObject("B");
    // Negative zeros are here because the comparison is by bits: adding a positive zero to -0.0
    // gives +0.0, so a shortcut that takes one addition more or less than position() would show.
    b->transform().setLocalPosition({-0.0f, 3, 0});
    b->transform().setLocalEulerAngles({0, 0, -0.0f});
    std::vector<GameObject*> objects{a, b};
    for (int i = 0; i < 3; ++i) {
        GameObject* c = engine_->createObject("C" + std::to_string(i));
        c->setParent(a);
        c->transform().setLocalPosition({1.5f * float(i), -2.25f, 0.5f});
        objects.push_back(c);
    }
    GameObject* d = engine_->createObject("D");
    // The last object at this point is C2, so D stands two levels below A, and its place depends
    // on a parent that is itself turned and scaled by A.
    d->setParent(objects.back());
    d->transform().setLocalPosition({7, 7, 0});
    GameObject* e = engine_->createObject("E");
    e->setParent(b);
    e->transform().setLocalPosition({-1, 1, 0});
    objects.push_back(d);
    objects.push_back(e);
    objects.push_back(objects[2]);  // A's child again, after other parents
    std::vector<const Transform*> transforms;
    for (GameObject* o : objects) transforms.push_back(&o->transform());
    std::vector<Vec3> places(transforms.size());
    // Both arrays run in parallel and must hold the given count: places[i] belongs to
    // transforms[i]. The order here is A, B, C0, C1, C2, D, E, C0, so anything kept about a parent
    // between entries must be replaced when the parent changes and be right again when A returns.
    Transform::positions(transforms.data(), places.data(), transforms.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Vec3 one = objects[i]->transform().position();
        // Equality of floats would accept -0.0 for 0.0; comparing the bytes does not.
        EXPECT_EQ(std::memcmp(&places[i], &one, sizeof one), 0) << objects[i]->name();
        // And with the angle, in one climb.
        Vec3 at;
        float angle;
        objects[i]->transform().worldPlace(at, angle);
        const float angleZ = objects[i]->transform().angleZ();
        EXPECT_EQ(std::memcmp(&at, &one, sizeof one), 0) << objects[i]->name();
        EXPECT_EQ(std::memcmp(&angle, &angleZ, sizeof angle), 0) << objects[i]->name();
    }
}

TEST_F(EngineFixture, PlacingFlatIsSettingPositionThenAngleBitForBit) {
    // A root, a child of a turned and scaled parent, one under a parent of zero scale, a
    // deeper child; places and angles with signed zeros and fractions that round.
    GameObject* a = engine_->createObject("A");
    a->transform().setLocalPosition({10, -4, 1});
    a->transform().setLocalEulerAngles({0, 0, 33.3f});
    a->transform().setLocalScale({2, 0.5f, 1});
    GameObject* flat = engine_->createObject("Flat");
    // A scale of 0 in x has no inverse, so a world place cannot be turned back into a local one by
    // plain division. The test fixes no value for this case, only that both ways of placing end in
    // the same one.
    flat->transform().setLocalScale({0, 3, 1});
    flat->transform().setLocalEulerAngles({0, 0, -0.0f});
    std::vector<GameObject*> objects{engine_->createObject("Root")};
    for (GameObject* parent : {a, flat}) {
        GameObject* c = engine_->createObject("C");
        c->setParent(parent);
        c->transform().setLocalPosition({1.5f, -2.25f, 0.5f});
        c->transform().setLocalEulerAngles({1, 2, -45});
        objects.push_back(c);
    }
    GameObject* d = engine_->createObject("D");
    // objects[1] is the child of A, since objects[0] is Root, so D is placed through two parents.
    d->setParent(objects[1]);
    d->transform().setLocalPosition({0.1f, 0.2f, -3});
    objects.push_back(d);
    const struct {
        Vec2 at;
        float degrees;
    } places[] = {{{0, 0}, 0}, {{-0.0f, 0}, -0.0f}, {{3.3f, -7.7f}, 190.1f}, {{1e6f, 1e-6f}, -721.3f}};
    // Bytes are compared, so signed zeros are told apart and a NaN matches a NaN of the same bits,
    // which == would never do.
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    for (GameObject* o : objects)
        for (const auto& place : places) {
            SCOPED_TRACE(o->path());
            Transform& t = o->transform();
            // The local pose is saved so that each way of placing starts from the same one. After
            // a round the object keeps its new place, so the next round starts there, and D later
            // starts under a parent that has moved; both ways still see the same parent.
            const Vec3 startPosition = t.localPosition(), startAngles = t.localEulerAngles();
            // The transform's own world z is passed back in, because placeFlat takes only x and y
            // and has to leave the depth as this pair of calls does.
            t.setPosition({place.at.x, place.at.y, t.position().z});
            t.setAngleZ(place.degrees);
            // The results are copied out before the pose is put back; world and angle are what
            // placeFlat must hand back through its last two arguments without a separate read.
            const Vec3 position = t.localPosition(), angles = t.localEulerAngles(), world = t.position();
            const float angle = t.angleZ();
            t.setLocalPosition(startPosition);
            t.setLocalEulerAngles(startAngles);
            Vec3 worldNow;
            float angleNow;
            t.placeFlat(place.at, place.degrees, worldNow, angleNow);
            EXPECT_TRUE(same(t.localPosition(), position));
            EXPECT_TRUE(same(t.localEulerAngles(), angles));
            EXPECT_TRUE(same(worldNow, world));
            EXPECT_TRUE(same(angleNow, angle));
            // A root has no parent pose to give, so the second form is checked only for the
            // objects that have one.
            if (!o->parent()) continue;
            // The same, given the parent's pose as its worldPlace reads, and its scale.
            t.setLocalPosition(startPosition);
            t.setLocalEulerAngles(startAngles);
            Vec3 parentAt;
            float parentAngle;
            o->parent()->transform().worldPlace(parentAt, parentAngle);
            t.placeFlatUnder(parentAt, parentAngle, o->parent()->transform().localScale(), place.at, place.degrees,
                             worldNow, angleNow);
            EXPECT_TRUE(same(t.localPosition(), position));
            EXPECT_TRUE(same(t.localEulerAngles(), angles));
            EXPECT_TRUE(same(worldNow, world));
            EXPECT_TRUE(same(angleNow, angle));
        }
}

TEST_F(EngineFixture, ATransformCountsEveryWriteOfItsLocalPoseAndNoRead) {
    GameObject* parent = engine_->createObject("Parent");
    GameObject* o = engine_->createObject("O");
    o->setParent(parent);
    Transform& t = o->transform();
    // Taken after setParent, so whatever attaching the child does to the counter is not part of
    // the comparison at the end.
    const std::uint64_t parentWrites = parent->transform().writes();
    const struct {
        const char* what;
        std::function<void()> write;
        int writes;
    } cases[] = {
        {"a position",
         [&] {
             t.setLocalPosition({1, 2, 3});
         },
         1},
        {"the same position again", [&] { t.setLocalPosition(t.localPosition()); }, 1},
        {"angles",
         [&] {
             t.setLocalEulerAngles({0, 0, 5});
         },
         1},
        {"a scale",
         [&] {
             t.setLocalScale({2, 2, 1});
         },
         1},
        {"a move and a turn",
         [&] {
             t.Translate({1, 0, 0}), t.Rotate({0, 0, 1});
         },
         2},
        {"a place and an angle in the world",
         [&] {
             t.setPosition({3, 4, 0}), t.setAngleZ(10);
         },
         2},
        {"a flat place",
         [&] {
             Vec3 at;
             float angle;
             t.placeFlat({1, 2}, 3, at, angle);
         },
         2},
        {"reads",
         [&] {
             Vec3 at;
             float angle;
             t.worldPlace(at, angle);
             (void)t.position(), (void)t.angleZ(), (void)t.up(), (void)t.localPosition();
         },
         0},
    };
    for (const auto& c : cases) {
        const std::uint64_t before = t.writes();
        // Setting the same position again still counts as one, so the counter tells of writes and
        // not of changes. placeFlat counts two, the same as the setPosition and setAngleZ it
        // stands for, so a reader comparing counts sees no difference between them.
        c.write();
        EXPECT_EQ(t.writes(), before + c.writes) << c.what;
    }
    // A child's writes are its own.
    EXPECT_EQ(parent->transform().writes(), parentWrites);
}

TEST_F(EngineFixture, ArrowAndWasdKeysMakeTheTwoAxes) {
    struct Case {
        std::vector<std::string> held;
        float horizontal, vertical;
    };
    // The results are those of a sum of the held keys kept within -1 to 1. "w" with "up" gives 2,
    // held to 1; "up" with "down" gives 0; "right", "a" and "left" give 1 - 1 - 1 = -1. Keys
    // without a direction add nothing, and names are case sensitive, so "Up" and "D" count for
    // nothing.
    for (const Case& c : {Case{{}, 0, 0}, Case{{"up"}, 0, 1}, Case{{"w", "up"}, 0, 1}, Case{{"s"}, 0, -1},
                          Case{{"up", "down"}, 0, 0}, Case{{"right", "a", "left"}, -1, 0}, Case{{"d", "w", "x"}, 1, 1},
                          Case{{"left", "s", "space"}, -1, -1}, Case{{"Up", "D"}, 0, 0}}) {
        auto& in = engine_->input();
        // The whole set is replaced, so no key stays held from the case before.
        in.held = {c.held.begin(), c.held.end()};
        std::string keys;
        for (const auto& k : c.held) keys += k + " ";
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << keys;
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << keys;
        EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << keys;
    }
    // An axis the device sets is read as it is, keys or not.
    engine_->input().held = {"s", "right"};
    engine_->input().axes["Horizontal"] = 0.25f;
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.25f);
    // The device has set no Vertical value, so this axis still comes from the held "s", although
    // Horizontal no longer comes from "right".
    EXPECT_EQ(Input::GetAxis("Vertical"), -1);
}

TEST_F(EngineFixture, AListedAxisReadsTheSameByItsNumberAsByItsName) {
    // An axis number is the place of its name in kAxisNames, and the name is resolved at compile
    // time. Reordering the list would change the numbers and stop the build here.
    static_assert(Input::axis("Horizontal") == Input::Axis(0) && Input::axis("Joystick Y") == Input::Axis(7));
    auto& in = engine_->input();
    auto same = [&](const char* state) {
        for (std::size_t i = 0; i < Input::kAxisNames.size(); ++i)
            EXPECT_EQ(Input::GetAxis(Input::Axis(i)), Input::GetAxis(Input::kAxisNames[i]))
                << state << ": " << Input::kAxisNames[i];
    };
    same("nothing held");
    in.held = {"up", "a", "space"};
    in.mouseX = 3, in.mouseY = -2, in.scroll = 0.5f;
    same("keys and the mouse");
    EXPECT_EQ(Input::GetAxis(Input::axis("Vertical")), 1);
    EXPECT_EQ(Input::GetAxis(Input::axis("Mouse ScrollWheel")), 0.5f);
    // "Vertica" is one letter short of a listed name: it must not be taken for Vertical, by name
    // or by number. The map is replaced whole, while the keys and mouse set above stay, so device
    // values and keys are mixed in this state.
    in.axes = {{"Horizontal", 0.25f}, {"Joystick Y", -0.5f}, {"Vertica", 0.75f}};
    same("a few axes held");
    // "a" is still held and would give -1 alone; the device's value wins by number just as it does
    // by name.
    EXPECT_EQ(Input::GetAxis(Input::axis("Horizontal")), 0.25f);
    EXPECT_EQ(Input::GetAxis(Input::axis("Joystick Y")), -0.5f);
    EXPECT_EQ(Input::GetAxis(Input::axis("Tilt")), 0);
    float v = 0;
    // Each name gets a value of its own, so a number that reads its neighbour's entry is noticed.
    // The steps of 0.125 are exact in binary: Tilt, sixth in the list, gets 6 * 0.125 = 0.75.
    for (std::string_view name : Input::kAxisNames) in.axes[std::string(name)] = v += 0.125f;
    for (const char* other : {"Throttle", "Wheel"}) in.axes[other] = 9;  // more than the few a device sets
    same("every axis held, and others");
    EXPECT_EQ(Input::GetAxis(Input::axis("Tilt")), 0.75f);
    // The number one past the last name reads 0, like an axis nobody has set, even while the
    // device holds names outside the list.
    EXPECT_EQ(Input::GetAxis(Input::Axis(Input::kAxisNames.size())), 0) << "no listed axis";
}
