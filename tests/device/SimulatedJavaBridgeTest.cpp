// The simulated Android bridge behaves like the device where the game could go wrong.
#include <gtest/gtest.h>

#include "DeviceFixture.h"

namespace haul::test {
namespace {

using SimulatedJavaBridgeTest = DeviceFixture;

// The bridge is called directly here, without a game component, and judged by the entries it
// records, the exceptions it throws and the time at which queued work runs. Handles come from
// findClass, newObject or getStatic and stay usable until released. Faults on the calling thread
// reach the caller as std::runtime_error, while those in queued runnables surface in the error log
// once a frame has run.
TEST_F(SimulatedJavaBridgeTest, EveryCallIsOneEntryNamingThreadSubjectMemberAndArguments) {
    JavaRef intentClass = bridge_->findClass("android.content.Intent");
    JavaRef intent = bridge_->newObject("android.content.Intent");
    bridge_->call(intent, "putExtra", {std::string("it's"), std::string("a \\ b")});
    // Looking up an absent class gives a null handle and is still recorded; constructing one
    // throws, as the next test shows.
    EXPECT_EQ(bridge_->findClass("com.example.Missing"), nullptr);
    bridge_->release(intentClass);
    EXPECT_EQ(java(), (std::vector<std::string>{
                          "main find android.content.Intent",
                          "main new android.content.Intent()",
                          "main call android.content.Intent#1.putExtra('it\\'s', 'a \\\\ b')",
                          "main find com.example.Missing",
                          "main release android.content.Intent",
                      }));
}

TEST_F(SimulatedJavaBridgeTest, MisuseFaultsAsOnTheDevice) {
    JavaRef intentClass = bridge_->findClass("android.content.Intent");
    JavaRef intent = bridge_->newObject("android.content.Intent");
    JavaRef player = bridge_->findClass(bridge_->playerClassName());
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // The lambdas capture the handles by reference and run only in the loop below, so none of
    // those handles may be released before it.
    const Case cases[] = {
        {"an unknown method", [&] { bridge_->call(intent, "setFlavour", {std::string("x")}); }},
        {"a wrong argument kind", [&] { bridge_->call(intent, "setType", {7}); }},
        {"an unknown static field", [&] { bridge_->getStatic(intentClass, "ACTION_DANCE"); }},
        {"a class without a public constructor", [&] { bridge_->newObject(bridge_->playerClassName()); }},
        {"a class the package does not hold", [&] { bridge_->newObject("com.example.Missing"); }},
        {"a static call on an object",
         [&] {
             bridge_->callStatic(intent, "createChooser", {intent, std::string("t")});
         }},
        {"a null handle", [&] { bridge_->call(nullptr, "setType", {std::string("t")}); }},
        {"the UI thread from the main thread", [&] { bridge_->runOnUiThread(intent, [] {}); }},
        {"a pin without the activity",
         [&] {
             bridge_->callStatic(bridge_->findClass(ImmersiveModeEnabler::kPluginClass), "EnableAppPin", {intent});
         }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.call(), std::runtime_error) << c.what;

    // The handle was valid up to here, so the two throws that follow come from the release and not
    // from a bad lookup.
    bridge_->release(player);
    EXPECT_THROW(bridge_->getStatic(player, "currentActivity"), std::runtime_error) << "use after release";
    EXPECT_THROW(bridge_->release(player), std::runtime_error) << "released twice";
}

TEST_F(SimulatedJavaBridgeTest, RunnablesRunAfterTheCurrentFrameAsTheUiThread) {
    JavaRef activity =
        std::get<JavaRef>(bridge_->getStatic(bridge_->findClass(bridge_->playerClassName()), "currentActivity"));
    int runs = 0;
    // The runnable holds runs by reference and is called during frames(1), so the variable has to
    // live until then.
    bridge_->runOnUiThread(activity, [&] {
        ++runs;
        bridge_->findClass("android.content.Intent");
    });
    // Queuing alone runs nothing, even though the caller is between frames.
    EXPECT_EQ(runs, 0);
    frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(java().back(), "ui find android.content.Intent");
    // The same call from the test body is recorded as main again: the ui label lasts only while
    // the runnable executes.
    bridge_->findClass("android.content.Intent");
    EXPECT_EQ(java().back(), "main find android.content.Intent");

    // A fault on the UI thread is written to the error log and the game goes on.
    bridge_->runOnUiThread(activity, [&] { bridge_->newObject("com.example.Missing"); });
    frames(1);
    ASSERT_EQ(recorded_.errors.size(), 1u);
    EXPECT_EQ(recorded_.errors[0], "Exception on the UI thread: java.lang.NoClassDefFoundError: com.example.Missing");
}

}  // namespace
}  // namespace haul::test
