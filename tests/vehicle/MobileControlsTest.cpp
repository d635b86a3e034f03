// The on-screen controls: the scheme choice switching the gameplay controller's three scheme
// buttons, the input each scheme gives, and the dashboard's driving-control group.
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "common/PrefsKeys.h"
#include "common/VehicleContract.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"
#include "vehicle/MobileControls.h"

namespace haul {

/// Stands in for the gameplay controller: three scheme buttons and nothing else.
class FakeSchemeButtons : public Component, public ControlSchemeButtons {
public:
    // The fixture fills these in after adding the component, before the first frame runs; the
    // three getters below only hand them out.
    Ref<GameObject> buttons, steering, tilt;
    GameObject* schemeButtonsObject() override { return buttons.get(); }
    GameObject* schemeSteeringObject() override { return steering.get(); }
    GameObject* schemeTiltObject() override { return tilt.get(); }
    // Registers no fields, as the tests set the references directly in C++.
    static void registerType(TypeBuilder<FakeSchemeButtons>&) {}
};
HAUL_REGISTER_COMPONENT(FakeSchemeButtons)

}  // namespace haul

using namespace haul;

namespace {

/// The test yard with a stand-in gameplay controller present before the controls start.
class SchemeChoice : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineConfig{std::filesystem::path(HAUL_SOURCE_DIR) / "assets", {}, {}});
        engine_->loadSceneNow("VehicleTest");
        GameObject* owner = engine_->createObject("FakeController");
        fake_ = &owner->AddComponent<FakeSchemeButtons>();
        fake_->buttons = engine_->createObject("ButtonControls", owner);
        fake_->steering = engine_->createObject("SteeringControls", owner);
        fake_->tilt = engine_->createObject("TiltControls", owner);
        frames(1);
        controls_ = FindObjectOfType<MobileControls>();
        ASSERT_NE(controls_, nullptr);
    }
    // Time passes in fixed steps of a sixtieth of a second, so results depend on the number of
    // frames and not on the machine's speed.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->runFrame(1.0 / 60);
    }
    // Gives the three objects the same known state, so that a later check can tell one that was
    // switched from one that was left alone.
    void setAll(bool active) {
        for (GameObject* o : {fake_->buttons.get(), fake_->tilt.get(), fake_->steering.get()}) o->SetActive(active);
    }
    GameObject& group(const char* name) { return *engine_->findByPath(std::string("DriveControls/Controls/") + name); }

    std::unique_ptr<Engine> engine_;
    // Plain pointers into the scene that engine_ owns, good only as long as it lives.
    FakeSchemeButtons* fake_ = nullptr;
    MobileControls* controls_ = nullptr;
};

}  // namespace

TEST_F(SchemeChoice, SwitchesTheThreeSchemeButtonsByTheTable) {
    struct Row {
        int index;
        // When false, the three flags after it are not read and the state from before the call is
        // expected instead.
        bool changes;
        bool buttons, tilt, steering;
    } table[] = {
        {0, true, false, true, false},    // on-screen buttons
        {1, true, false, false, true},    // tilt
        {2, true, true, false, false},    // steering wheel
        {3, false, false, false, false},  // joystick: unchanged
        {4, false, false, false, false},  // outside the table: nothing
        {-1, false, false, false, false},
    };
    // Both starting states are needed. Index 3 after all shown must leave all shown, and after all
    // hidden all hidden; with one start alone, "unchanged" could not be told from "all shown" or
    // "all hidden".
    for (const Row& r : table)
        for (bool before : {true, false}) {
            setAll(before);
            controls_->selectScheme(r.index);
            SCOPED_TRACE("scheme " + std::to_string(r.index) + (before ? ", all shown before" : ", all hidden before"));
            EXPECT_EQ(fake_->buttons->activeSelf(), r.changes ? r.buttons : before);
            EXPECT_EQ(fake_->tilt->activeSelf(), r.changes ? r.tilt : before);
            EXPECT_EQ(fake_->steering->activeSelf(), r.changes ? r.steering : before);
        }
}

TEST_F(SchemeChoice, PicksThePacksInputSchemeAndShowsItsControls) {
    const char* groups[] = {"ButtonsScheme", "TiltScheme", "WheelScheme", "JoystickScheme"};
    // With 0 last, its group has already been hidden by the other choices and must really be shown
    // again.
    for (int index : {1, 2, 3, 0}) {
        controls_->selectScheme(index);
        EXPECT_EQ(controls_->scheme, index);
        // The names stand in the order of the scheme indexes, so exactly the group at the chosen
        // index may be active.
        for (int g = 0; g < 4; ++g) EXPECT_EQ(group(groups[g]).activeSelf(), g == index) << groups[g];
    }
    // Choosing 2 first gives a known state that the rejected 9 must leave alone, both in the
    // scheme field and in the group shown.
    controls_->selectScheme(2);
    controls_->selectScheme(9);
    EXPECT_EQ(controls_->scheme, 2) << "an index outside 0 to 3 changes nothing";
    EXPECT_TRUE(group("WheelScheme").activeSelf());
}

TEST_F(SchemeChoice, EachSchemeSteersFromItsOwnControl) {
    controls_->selectScheme(int(ControlScheme::Buttons));
    controls_->rightDown();
    EXPECT_EQ(controls_->driveInput().steering, 1);
    controls_->leftDown();
    EXPECT_EQ(controls_->driveInput().steering, 0) << "both held cancel out";
    // The left button is still held from the step before, so letting go of the right one swings
    // the steering from 0 to -1.
    controls_->rightUp();
    EXPECT_EQ(controls_->driveInput().steering, -1);
    controls_->leftUp();

    controls_->selectScheme(int(ControlScheme::Tilt));
    engine_->input().axes["Tilt"] = 0.4f;
    controls_->rightDown();
    EXPECT_FLOAT_EQ(controls_->driveInput().steering, 0.4f) << "tilt ignores the buttons";
    controls_->rightUp();

    controls_->selectScheme(int(ControlScheme::SteeringWheel));
    controls_->rightDown();
    // 15 frames are 0.25 s, and 0.25 * 2 gives 0.5. The tolerance of 0.05 leaves room for one
    // frame's step of about 0.033.
    frames(15);  // a quarter second at 2 per second
    EXPECT_NEAR(controls_->driveInput().steering, 0.5f, 0.05f);
    controls_->rightUp();
    // The same quarter second must bring the wheel from about 0.5 back to exactly 0, without
    // overshooting.
    frames(15);
    EXPECT_EQ(controls_->driveInput().steering, 0) << "the wheel centres itself when let go";

    controls_->selectScheme(int(ControlScheme::Joystick));
    // The Tilt axis still holds 0.4 from above, so reading -0.7 also shows that tilt no longer
    // steers.
    engine_->input().axes["Joystick X"] = -0.7f;
    engine_->input().axes["Joystick Y"] = 0.5f;
    EXPECT_FLOAT_EQ(controls_->driveInput().steering, -0.7f);
    EXPECT_FLOAT_EQ(controls_->driveInput().throttle, 0.5f);
}

// Each pedal is let go before the next is pressed, so a value read comes from one pedal alone.
// Reverse is a throttle of -1, while the brake has a value of its own.
TEST_F(SchemeChoice, PedalsWorkInEveryScheme) {
    for (int index = 0; index < 4; ++index) {
        controls_->selectScheme(index);
        controls_->throttleDown();
        EXPECT_EQ(controls_->driveInput().throttle, 1);
        controls_->throttleUp();
        controls_->reverseDown();
        EXPECT_EQ(controls_->driveInput().throttle, -1);
        controls_->reverseUp();
        controls_->brakeDown();
        EXPECT_EQ(controls_->driveInput().brake, 1);
        controls_->brakeUp();
        EXPECT_EQ(controls_->driveInput().brake, 0);
    }
}

TEST_F(SchemeChoice, ThePedalsAloneAreTheInputWithoutItsSteering) {
    auto* vehicle = FindObjectOfType<VehicleController>();
    ASSERT_NE(vehicle, nullptr);
    // Every steering source gets a value other than 0, so a pedals-only reading that let one
    // through would show it.
    engine_->input().axes = {{"Tilt", 0.4f}, {"Joystick X", -0.7f}, {"Joystick Y", 0.5f}, {"Horizontal", 0.3f}};
    for (int index = 0; index < 4; ++index)
        for (int pressed = 0; pressed < 16; ++pressed) {
            SCOPED_TRACE(testing::Message() << "scheme " << index << ", pressed " << pressed);
            controls_->selectScheme(index);
            // The bits of pressed are the held controls: 1 throttle, 2 reverse, 4 brake, 8 right.
            // For example, 11 is 8 + 2 + 1: right, reverse and throttle together. All four flags
            // are written on each pass, so none carries over.
            controls_->throttlePressed = pressed & 1, controls_->reversePressed = pressed & 2;
            controls_->brakePressed = pressed & 4, controls_->rightPressed = pressed & 8;
            // The keyboard changes with the same bit: w for 0 to 7, s and space for 8 to 15.
            engine_->input().held = pressed & 8 ? std::set<std::string, std::less<>>{"s", "space"}
                                                : std::set<std::string, std::less<>>{"w"};
            // No frame runs between the two readings, so they see the same input and can be
            // compared exactly.
            const DriveInput all = controls_->driveInput(), pedals = controls_->pedals();
            EXPECT_EQ(pedals.throttle, all.throttle);
            EXPECT_EQ(pedals.brake, all.brake);
            EXPECT_EQ(pedals.steering, 0);
            const DriveInput read = vehicle->readInput(), readPedals = vehicle->readPedals();
            EXPECT_EQ(readPedals.throttle, read.throttle);
            EXPECT_EQ(readPedals.brake, read.brake);
            EXPECT_EQ(readPedals.steering, 0);
        }
}

using haul::test::VehicleYard;

TEST_F(VehicleYard, DashboardShowsTheDrivingControlsWhileTheFlagIsZero) {
    GameObject& group = *engine_->findByPath("DriveControls/Controls");
    keys::set(keys::controllerButtons, 0);
    group.SetActive(false);
    frames(1);
    EXPECT_TRUE(group.activeSelf()) << "set active each frame while 0";

    keys::set(keys::controllerButtons, 1);
    // Three frames give the dashboard time to interfere; with the flag at 1 it must neither show
    // the group nor, below, hide it.
    group.SetActive(false);
    frames(3);
    EXPECT_FALSE(group.activeSelf()) << "left hidden while 1";
    group.SetActive(true);
    frames(3);
    EXPECT_TRUE(group.activeSelf()) << "left shown while 1";
}

TEST_F(VehicleYard, DashboardShowsTheSpeedInKilometresPerHour) {
    engine_->keyDown("up");
    seconds(3);
    auto* label = engine_->findByPath("DriveControls/Speed")->GetComponent<Text>();
    // The label is the rounded number without a unit: a speed of 10.2 gives 36.72 and so "37".
    EXPECT_EQ(label->text, std::to_string(int(std::lround(vehicle().speed * 3.6f))));
    // Without this, a truck that never moved would pass with "0" on both sides.
    EXPECT_NE(label->text, "0");
}

TEST_F(VehicleYard, OnScreenPedalsDriveTheTruck) {
    auto* gas = engine_->findByPath("DriveControls/Controls/Throttle")->GetComponent<Button>();
    // Pressing the scene's own button tests the whole way from the widget to the truck, and it
    // stays held until pointerUp.
    gas->pointerDown();
    seconds(2);
    EXPECT_GT(vehicle().speed, 10);
    gas->pointerUp();
    auto* brake = engine_->findByPath("DriveControls/Controls/Brake")->GetComponent<Button>();
    brake->pointerDown();
    seconds(2);
    // Near 0 in both directions: a brake held past standstill must not drive the truck backwards.
    EXPECT_NEAR(vehicle().speed, 0, 0.05f);
}
