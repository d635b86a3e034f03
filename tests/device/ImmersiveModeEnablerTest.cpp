// Immersive mode where the runner cannot reach: inside the editor, and the UI-thread rule.
#include <gtest/gtest.h>

#include "DeviceFixture.h"

namespace haul::test {
namespace {

using ImmersiveModeEnablerTest = DeviceFixture;

// Each test adds enablers to a live engine, steps frames and reads the recorded Java calls to see
// what reached the bridge. The platform and bridge have to be chosen through android() before a
// component is added. The static created flag ties the copies together: the fixture clears it
// around each test, so the first copy added there is the one that persists.
TEST_F(ImmersiveModeEnablerTest, InsideTheEditorNothingIsCalledEvenWithABridge) {
    android(RuntimePlatform::Editor);
    GameObject* o = engine_->createObject("ImmersiveMode");
    auto& enabler = o->AddComponent<ImmersiveModeEnabler>();
    enabler.OnApplicationFocus(true);
    enabler.PinThisApp();
    enabler.UnPinThisApp();
    frames(2);
    EXPECT_TRUE(java().empty());
    EXPECT_TRUE(ImmersiveModeEnabler::created) << "the first copy still survives scene loads";
    EXPECT_TRUE(o->isPersistent());
}

TEST_F(ImmersiveModeEnablerTest, TheImmersiveModeCallsRunOnTheUiThreadOnly) {
    android();
    engine_->createObject("ImmersiveMode")->AddComponent<ImmersiveModeEnabler>();
    frames(1);
    EXPECT_TRUE(bridge_->immersive());
    EXPECT_TRUE(recorded_.errors.empty());

    // The plugin refuses to touch the window from the main thread, as the device does.
    JavaRef plugin =
        std::get<JavaRef>(bridge_->callStatic(bridge_->findClass(ImmersiveModeEnabler::kPluginClass), "instance", {}));
    JavaRef activity =
        std::get<JavaRef>(bridge_->getStatic(bridge_->findClass(bridge_->playerClassName()), "currentActivity"));
    // The test body runs on the main thread, outside runOnUiThread, so the same call that worked
    // through the component throws here.
    EXPECT_THROW(bridge_->call(plugin, "EnableImmersiveMode", {activity}), std::runtime_error);
}

TEST_F(ImmersiveModeEnablerTest, TheSecondCopyDestroysItsObjectAtTheEndOfTheFrame) {
    android();
    engine_->createObject("First")->AddComponent<ImmersiveModeEnabler>();
    // A Ref turns false when its object is destroyed, so it can still be tested after the frame.
    Ref<GameObject> second = engine_->createObject("Second");
    second->AddComponent<ImmersiveModeEnabler>();
    EXPECT_TRUE(second) << "destroyed at the end of the frame";
    EXPECT_FALSE(second->isPersistent());
    frames(1);
    EXPECT_FALSE(second);
    int enables = 0;
    // Each matching entry adds 1: one call from each copy gives 2.
    for (auto& e : java()) enables += e.find(".EnableImmersiveMode(") != std::string::npos;
    EXPECT_EQ(enables, 2) << "the second copy applied immersive mode once more";
}

}  // namespace
}  // namespace haul::test
