// The window's events as the game gets them, on SDL's offscreen video driver: presses on
// buttons (pointer-down, pointer-up, a click only when released over the same button), keys
// by the engine's names, the on-screen joystick's axes, the horn key, and a full-screen ad
// that takes every press until it is closed. Driving keys by scancode and their bindings,
// button shortcuts, the focus ring and gamepads: DesktopInputTest.cpp.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/PrefsKeys.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "WindowEvents.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/Window.h"
#include "host/standins/ads/AdOverlay.h"
#include "runtime/render/SceneRenderer.h"
#include "host/standins/ads/AdSims.h"
#include "host/standins/ads/AdUnitSim.h"

using namespace haul;

namespace {

// Feeds hand-built SDL events straight to the input mapper and reads the outcome from the engine's
// state, so no real mouse or keyboard is involved. The fixture's small scene turns each step of a
// press into something a test can read: pointer-down and pointer-up set different time scales, and
// a click adds to the probe's ping count. Events act as soon as they are handled, while the
// engine's clock and the per-frame key state move on only when a test runs a frame. The horn test
// stands apart and loads the game's own level from the real assets.
class Events : public playtest::WindowEvents {
protected:
    void SetUp() override {
        open(R"({ "objects": [
          { "name": "Probe", "components": [ { "type": "RuntimeProbe" } ] },
          { "name": "Go", "components": [ { "type": "RectTransform", "rect": [100, 100, 200, 100] },
            { "type": "Button",
              "onClick": { "target": "/Probe", "type": "RuntimeProbe", "op": "ping" },
              "onPointerDown": { "target": "/Probe", "type": "RuntimeProbe", "op": "setTimeScale", "arg": 0.5 },
              "onPointerUp": { "target": "/Probe", "type": "RuntimeProbe", "op": "setTimeScale", "arg": 2 } } ] },
          { "name": "Stick", "components": [ { "type": "RectTransform", "rect": [500, 400, 200, 200] } ],
            "children": [ { "name": "JoystickScheme", "components": [ { "type": "RectTransform", "rect": [500, 400, 200, 200] } ] } ] }
        ] })");
        // A skip raised inside open() returns only from open(), so it has to be checked here
        // before the engine is used.
        if (IsSkipped()) return;
        frame();
    }
    void TearDown() override {
        sdk::uninstall();
        WindowEvents::TearDown();
    }
    // One step of 0.1 seconds, then a draw; waits are counted in these steps, so 25 calls make 2.5
    // seconds.
    void frame() {
        engine_->runFrame(0.1);
        renderer_->render(*engine_, 1);
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: motion and button events keep their coordinates in different
        // members, so the type decides which one is filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        input_->handle(e);
    }
    // Only the keycode is set; the scancode stays 0, so these tests cover the path by key name and
    // not the one by scancode.
    void key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        input_->handle(e);
    }
    // The qualified call is needed because this overload hides the base class's pings.
    int pings() { return WindowEvents::pings("Probe"); }
};

}  // namespace

TEST_F(Events, APressIsPointerDownThenPointerUpAndAClickOverTheSameButton) {
    mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    EXPECT_EQ(engine_->timeScale(), 0.5f) << "pointer-down";
    EXPECT_EQ(input_->pointer().pressed.get(), engine_->findByPath("Go"));
    // The pointer has moved 10 units since the press but is still inside the button, which spans
    // 100 to 300 across.
    mouse(SDL_MOUSEBUTTONUP, 160, 150);
    EXPECT_EQ(engine_->timeScale(), 2.0f) << "pointer-up";
    EXPECT_EQ(pings(), 1) << "released over the button: a click";

    mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    mouse(SDL_MOUSEBUTTONUP, 900, 150);
    EXPECT_EQ(pings(), 1) << "released elsewhere: no click";

    engine_->findByPath("Go")->GetComponent<Button>()->interactable = false;
    // Neither handler sets 1, so a pointer-down (0.5) or a pointer-up (2) that got through would
    // show.
    engine_->setTimeScale(1);
    mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    mouse(SDL_MOUSEBUTTONUP, 150, 150);
    EXPECT_EQ(pings(), 1);
    EXPECT_EQ(engine_->timeScale(), 1.0f) << "a disabled button takes nothing";
}

TEST_F(Events, HoveringMarksTheButton) {
    mouse(SDL_MOUSEMOTION, 150, 150);
    EXPECT_EQ(input_->pointer().hovered.get(), engine_->findByPath("Go"));
    mouse(SDL_MOUSEMOTION, 900, 150);
    EXPECT_EQ(input_->pointer().hovered.get(), nullptr);
}

TEST_F(Events, KeysReachTheEngineByName) {
    key(SDL_KEYDOWN, SDLK_w);
    EXPECT_TRUE(engine_->input().held.contains("w"));
    EXPECT_TRUE(engine_->input().down.contains("w"));
    // Ends the frame in which the key went down; without it "w" would still be in the down set
    // from the first press and the repeat check would prove nothing.
    frame();
    key(SDL_KEYDOWN, SDLK_w, true);
    EXPECT_FALSE(engine_->input().down.contains("w")) << "key repeats are not new presses";
    key(SDL_KEYUP, SDLK_w);
    EXPECT_FALSE(engine_->input().held.contains("w"));
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_TRUE(engine_->input().down.contains("escape"));
}

TEST_F(Events, TheJoystickHoldsItsAxesWhileHeld) {
    // The stick's half width is 100: (650 - 600) / 100 = 0.5 across, and (500 - 450) / 100 = 0.5
    // up, as screen y grows downwards.
    mouse(SDL_MOUSEBUTTONDOWN, 650, 450);  // right of and above the centre (600, 500)
    EXPECT_FLOAT_EQ(engine_->input().axes["Joystick X"], 0.5f);
    EXPECT_FLOAT_EQ(engine_->input().axes["Joystick Y"], 0.5f);
    // Outside the stick, but the press still holds it. Both offsets are 200, or -2 after scaling,
    // and each axis is clamped to -1 by itself; a clamp to a circle would give about -0.71.
    mouse(SDL_MOUSEMOTION, 400, 700);
    EXPECT_FLOAT_EQ(engine_->input().axes["Joystick X"], -1.0f);
    EXPECT_FLOAT_EQ(engine_->input().axes["Joystick Y"], -1.0f);
    mouse(SDL_MOUSEBUTTONUP, 400, 700);
    // On release the entries are removed, not set to 0.
    EXPECT_FALSE(engine_->input().axes.contains("Joystick X"));
    EXPECT_FALSE(engine_->input().axes.contains("Joystick Y"));
}

TEST_F(Events, AFullScreenAdTakesEveryPressUntilClosed) {
    sdk::SimSettings settings;
    sdk::install(settings);
    sdk::adUnit()->Initialize("app");
    auto ad = sdk::adUnit()->CreateInterstitial("unit");
    ad->LoadAd({});
    frame();
    frame();
    ad->Show();
    frame();
    // The checks below mean something only while the ad is up, so the test stops here if it is
    // not.
    ASSERT_TRUE(AdOverlay::holdsScreen());
    mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    mouse(SDL_MOUSEBUTTONUP, 150, 150);
    EXPECT_EQ(pings(), 0) << "the button under the ad";
    key(SDL_KEYDOWN, SDLK_w);
    EXPECT_FALSE(engine_->input().held.contains("w")) << "the game takes no keys behind the ad";
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_TRUE(AdOverlay::holdsScreen()) << "no close control yet: the back key waits";
    for (int i = 0; i < 25; ++i) frame();  // past the close control's wait
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frame();
    frame();
    EXPECT_FALSE(AdOverlay::holdsScreen()) << "the back key closes the ad";
    mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    mouse(SDL_MOUSEBUTTONUP, 150, 150);
    // Exactly one: the press made under the ad was dropped, not kept for later.
    EXPECT_EQ(pings(), 1);
}

TEST(HornKey, HPressesTheShownButtonThatCarriesTheHornShortcut) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    // The video driver is chosen just before this, as SDL reads the variable when its video
    // starts.
    auto window = Window::open(1280, 720, "test", error);
    if (!window) GTEST_SKIP() << "no offscreen SDL video: " << error;
    // The process id keeps test processes that run at the same time out of each other's data
    // folder.
    auto data = std::filesystem::temp_directory_path() / ("haul-horn-" + std::to_string(::getpid()));
    {
        Engine engine({std::filesystem::path(HAUL_SOURCE_DIR) / "assets", data, {}});
        SceneRenderer renderer(engine.config().assetDir);
        InputMapper input(engine, renderer, *window);
        // Set before the scene loads, so that its start-up already finds the mode.
        keys::set(keys::ChallangeMode, 1);
        engine.loadSceneNow("GamePlay");
        engine.runFrame(0.1);
        renderer.render(engine, 1);  // a shortcut presses a button only where it is shown
        const TypeInfo* gpc = Registry::instance().find("GamePlayController");
        ASSERT_NE(gpc, nullptr);
        Component* controller = nullptr;
        // The controller is found through the registry, by comparing type records, so the test
        // needs no header of its class.
        for (Component* c : engine.liveComponents())
            if (&c->type() == gpc) controller = c;
        ASSERT_NE(controller, nullptr);
        // The cast gives null if the field refers to something other than a game object, which the
        // next assertion catches.
        auto* horn = dynamic_cast<GameObject*>(gpc->field("hornButton")->target(*controller));
        ASSERT_NE(horn, nullptr);
        // The button must start enabled, since its turning disabled is the sign that the key
        // pressed it.
        ASSERT_TRUE(horn->GetComponent<Button>()->interactable);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_h;
        input.handle(e);
        EXPECT_FALSE(horn->GetComponent<Button>()->interactable) << "the horn sounded and waits its 2 seconds";
        EXPECT_TRUE(engine.input().held.contains("h"));
    }
    // The engine, renderer and mapper ended with the block above, so the folder is removed only
    // after they are gone.
    std::filesystem::remove_all(data);
}
