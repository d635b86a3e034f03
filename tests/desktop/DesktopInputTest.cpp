// Desktop input on SDL's offscreen video driver: driving keys by scancode and their bindings,
// Space as the brake only, button shortcuts that press only a shown button, the focus ring
// (Tab, arrows, Return), touch controls left undrawn while keys drive, and a gamepad plugged
// in through SDL's virtual joystick: its stick and triggers drive, its buttons press and
// navigate, and pulling it out lets go of everything.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "WindowEvents.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/Window.h"
#include "runtime/render/SceneRenderer.h"

using namespace haul;

namespace {

// Feeds SDL events to the input mapper over a small scene of buttons, and reads the result from
// the engine's axes and key sets, the focused object and the ping counts of the probes behind the
// buttons. frame() runs the engine, renders and then tells the mapper that drawing is done, so a
// test that changes the scene calls it before the next key. key() and press() send events without
// running a frame. Ping counts add up over a test, so an unchanged count means that nothing was
// pressed.
class DesktopInput : public playtest::WindowEvents {
protected:
    void SetUp() override {
        // The rect and the extra text are spliced into the JSON as they are: rect must be a whole
        // array, and extra must end with a comma because "onClick" follows it.
        auto button = [](const char* name, const char* rect, const char* probe, const char* extra = "") {
            return std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "RectTransform", "rect": )" +
                   rect + R"( }, { "type": "Button", )" + extra + R"( "onClick": { "target": "/)" + probe +
                   R"(", "type": "RuntimeProbe", "op": "ping" } } ] })";
        };
        // Cover spans x 780 to 980 and y 80 to 180, which takes in all of Covered (800 to 900, 100
        // to 150). Big, at 300 x 100, is the largest button; Gas, at 200 x 100, shares its probe,
        // so a ping of BigProbe alone does not tell the two apart.
        open(R"({ "objects": [
          { "name": "HornProbe", "components": [ { "type": "RuntimeProbe" } ] },
          { "name": "BigProbe", "components": [ { "type": "RuntimeProbe" } ] },
          { "name": "SmallProbe", "components": [ { "type": "RuntimeProbe" } ] },
          { "name": "CoveredProbe", "components": [ { "type": "RuntimeProbe" } ] },
          { "name": "PauseProbe", "components": [ { "type": "RuntimeProbe" } ] },
          )" +
             button("Pause", "[1180, 20, 80, 60]", "PauseProbe", R"("shortcut": "pause",)") + R"(,
          )" +
             button("Horn", "[100, 100, 100, 50]", "HornProbe", R"("shortcut": "horn",)") + R"(,
          )" +
             button("Big", "[400, 300, 300, 100]", "BigProbe") + R"(,
          )" +
             button("Small", "[400, 500, 100, 50]", "SmallProbe") + R"(,
          )" +
             button("Covered", "[800, 100, 100, 50]", "CoveredProbe", R"("shortcut": "lights",)") + R"(,
          { "name": "Cover", "components": [ { "type": "RectTransform", "rect": [780, 80, 200, 100], "color": [0, 0, 0, 1] } ] },
          { "name": "Pedals", "components": [ { "type": "RectTransform", "rect": [0, 600, 200, 100], "touchOnly": true } ],
            "children": [ )" +
             button("Gas", "[0, 600, 200, 100]", "BigProbe") + R"( ] }
        ] })");
        // A skip inside open() returns only from open(), so SetUp has to stop here itself before
        // it uses the engine.
        if (IsSkipped()) return;
        frame();
    }
    void frame() {
        engine_->runFrame(0.1);
        RenderOptions options;
        // Touch-only controls are left out once the last input came from something other than the
        // pointer; the choice takes effect at the next render, not at the event.
        options.hideTouchOnly = input_->lastDevice() != InputMapper::Device::Pointer;
        renderer_->render(*engine_, 1, options);
        input_->afterDraw();
    }
    /// A key event as SDL gives it: the key's place (scancode) and what the layout makes of it.
    void key(bool down, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        input_->handle(e);
    }
    // Both events arrive with no frame between them, so a test can still find the key in the
    // engine's down or up set afterwards.
    void press(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = 0) {
        key(true, sc, sym, mod);
        key(false, sc, sym, mod);
    }
    float axis(const char* name) { return engine_->input().axes[name]; }
    // Searches the items of the last render, so a change in the scene or the input device shows
    // here only after another frame().
    bool drawn(const char* path) {
        GameObject* o = engine_->findByPath(path);
        for (const DrawItem& item : renderer_->items())
            if (item.object.get() == o) return true;
        return false;
    }
    // Values set on a virtual pad become events only when SDL updates its controllers; the loop
    // then hands everything waiting in SDL's queue to the mapper.
    void pumpPad() {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input_->handle(e);
    }
};

}  // namespace

TEST_F(DesktopInput, DrivingKeysGoByTheirPlaceNotTheirLetter) {
    // On AZERTY the key in W's place types 'z': it still accelerates.
    key(true, SDL_SCANCODE_W, SDLK_z);
    EXPECT_FLOAT_EQ(axis("Vertical"), 1);
    EXPECT_TRUE(engine_->input().held.contains("z")) << "the engine still gets the key by its name";
    key(true, SDL_SCANCODE_A, SDLK_q);
    // Left gives -1 and right +1, so both held give 0; letting go of A alone then leaves +1, which
    // shows that each key is tracked by itself.
    EXPECT_FLOAT_EQ(axis("Horizontal"), -1);
    key(true, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    EXPECT_FLOAT_EQ(axis("Horizontal"), 0) << "left and right held cancel out";
    key(false, SDL_SCANCODE_W, SDLK_z);
    key(false, SDL_SCANCODE_A, SDLK_q);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0);
    EXPECT_FLOAT_EQ(axis("Horizontal"), 1);
    key(false, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    EXPECT_FLOAT_EQ(axis("Horizontal"), 0);
}

TEST_F(DesktopInput, AReboundKeyDrivesAndTheOldOneNoLonger) {
    DesktopConfig c;
    // Slot 0 of the throttle is W's place, so K replaces W there. The new bindings reach the
    // mapper only through setKeys.
    c.rebindKey(Action::Throttle, 0, SDL_SCANCODE_K);
    input_->setKeys(c.keys);
    key(true, SDL_SCANCODE_W, SDLK_w);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0) << "W no longer accelerates, though the engine holds \"w\"";
    EXPECT_TRUE(engine_->input().held.contains("w"));
    key(true, SDL_SCANCODE_K, SDLK_k);
    EXPECT_FLOAT_EQ(axis("Vertical"), 1);
    key(false, SDL_SCANCODE_K, SDLK_k);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0);
}

TEST_F(DesktopInput, SpaceReachesTheEngineAsTheBrakeOnly) {
    key(true, SDL_SCANCODE_SPACE, SDLK_SPACE);
    EXPECT_TRUE(engine_->input().held.contains("space"));
    key(false, SDL_SCANCODE_SPACE, SDLK_SPACE);
    EXPECT_FALSE(engine_->input().held.contains("space"));
    DesktopConfig c;
    // The engine knows the brake by the name "space" whichever key is bound to it: B, once bound,
    // must hold "space", while the real Space key must not.
    c.rebindKey(Action::Brake, 0, SDL_SCANCODE_B);
    input_->setKeys(c.keys);
    key(true, SDL_SCANCODE_SPACE, SDLK_SPACE);
    EXPECT_FALSE(engine_->input().held.contains("space")) << "Space, no longer the brake, does not brake";
    key(true, SDL_SCANCODE_B, SDLK_b);
    EXPECT_TRUE(engine_->input().held.contains("space"));
}

TEST_F(DesktopInput, AShortcutPressesItsButtonOnlyWhereItIsShown) {
    press(SDL_SCANCODE_H, SDLK_h);
    EXPECT_EQ(pings("HornProbe"), 1);
    // The shortcut does not swallow the key: the engine sees H as well as the button's press.
    EXPECT_TRUE(engine_->input().up.contains("h") || engine_->input().down.contains("h"));
    press(SDL_SCANCODE_L, SDLK_l);
    EXPECT_EQ(pings("CoveredProbe"), 0) << "a button under a panel takes no shortcut";

    engine_->findByPath("Horn")->GetComponent<Button>()->interactable = false;
    frame();
    press(SDL_SCANCODE_H, SDLK_h);
    EXPECT_EQ(pings("HornProbe"), 1) << "nor a button that is not interactable";
    // Made interactable again, so that being inactive is the only thing that can stop the next
    // press.
    engine_->findByPath("Horn")->GetComponent<Button>()->interactable = true;
    engine_->setActive(*engine_->findByPath("Horn"), false);
    frame();
    press(SDL_SCANCODE_H, SDLK_h);
    EXPECT_EQ(pings("HornProbe"), 1) << "nor one that is not active";
}

TEST_F(DesktopInput, EscapePressesTheShownPauseButtonAndIsStillTheBackKey) {
    press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    EXPECT_EQ(pings("PauseProbe"), 1);
    EXPECT_TRUE(engine_->input().down.contains("escape")) << "scripts and back handlers see the back key as before";
    engine_->setActive(*engine_->findByPath("Pause"), false);
    frame();
    press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    EXPECT_EQ(pings("PauseProbe"), 1) << "no pause button shown: only the back key";
}

TEST_F(DesktopInput, TabArrowsAndReturnMoveTheFocusRingAndPress) {
    EXPECT_EQ(input_->focused(), nullptr);
    press(SDL_SCANCODE_TAB, SDLK_TAB);
    EXPECT_EQ(input_->focused(), engine_->findByPath("Big")) << "the ring starts on the screen's largest button";
    // Big's centre is at (550, 350) and Small's at (450, 525), so Small is the nearest button
    // below; Gas, at (100, 650), is further off both ways.
    press(SDL_SCANCODE_DOWN, SDLK_DOWN);
    EXPECT_EQ(input_->focused(), engine_->findByPath("Small"));
    press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_EQ(pings("SmallProbe"), 1);
    press(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(input_->focused(), engine_->findByPath("Big")) << "Shift+Tab goes back in reading order";
    press(SDL_SCANCODE_UP, SDLK_UP);
    EXPECT_EQ(input_->focused(), engine_->findByPath("Horn"));
    press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    EXPECT_EQ(pings("HornProbe"), 1) << "Space presses where it does not drive";
    // Covered lies straight to the right of Horn, at the same height, so a ring that ignored the
    // cover would stop there instead of on Big.
    press(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    EXPECT_EQ(input_->focused(), engine_->findByPath("Big")) << "the covered button is skipped";

    // The mouse takes over: no ring.
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    // The point (5, 5) lies on none of the buttons, so the click changes the device and drops the
    // ring without pressing anything.
    m.button.x = 5, m.button.y = 5;
    input_->handle(m);
    EXPECT_EQ(input_->focused(), nullptr);
}

TEST_F(DesktopInput, TouchControlsAreNotDrawnWhileKeysDriveAndComeBackWithThePointer) {
    EXPECT_TRUE(drawn("Pedals/Gas"));
    press(SDL_SCANCODE_W, SDLK_w);
    // The key press has only changed the last device; this frame draws the scene without the touch
    // controls.
    frame();
    EXPECT_FALSE(drawn("Pedals/Gas"));
    EXPECT_TRUE(engine_->findByPath("Pedals/Gas")->activeInHierarchy()) << "hidden from view, not switched off";
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 5, m.button.y = 5;
    input_->handle(m);
    frame();
    EXPECT_TRUE(drawn("Pedals/Gas"));
}

TEST_F(DesktopInput, AVirtualGamepadDrivesPressesAndLetsGoWhenPulledOut) {
    // The offscreen window never has the focus, and SDL keeps a pad's input from a window
    // without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Fifteen buttons reach up to SDL's D-pad right, number 14, so the D-pad is made of buttons
    // and the pad needs no hat.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // This handle is the test's own, used to set the pad's values; the mapper learns of the pad
    // from the events pumped below.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    pumpPad();
    EXPECT_EQ(input_->gamepads(), 1);

    // A virtual pad's trigger spans the whole axis: its lowest value is let go.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    // The right trigger at its top value gives full throttle. It stays there to the end, so that
    // pulling the pad out has something to let go of.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    pumpPad();
    EXPECT_FLOAT_EQ(axis("Vertical"), 1);
    EXPECT_FLOAT_EQ(axis("Horizontal"), -1);
    EXPECT_EQ(input_->lastDevice(), InputMapper::Device::Gamepad);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
    pumpPad();
    EXPECT_FLOAT_EQ(axis("Horizontal"), 0);

    // X is not released either: the last check needs "space" to be held at the moment the pad
    // goes.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, SDL_PRESSED);
    pumpPad();
    EXPECT_TRUE(engine_->input().held.contains("space")) << "X brakes";
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
    pumpPad();
    EXPECT_EQ(pings("HornProbe"), 1) << "Y sounds the horn";
    // Unlike the keyboard's Escape, which gives the back key and also presses the pause button,
    // the pad splits the two between B and Start.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    pumpPad();
    EXPECT_TRUE(engine_->input().down.contains("escape")) << "B is the back key";
    EXPECT_EQ(pings("PauseProbe"), 0) << "B does not pause";
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    pumpPad();
    EXPECT_EQ(pings("PauseProbe"), 1) << "Start presses the pause button";

    // With nothing focused yet, the first D-pad press places the ring on the largest button, as
    // Tab does, instead of moving it.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
    pumpPad();
    EXPECT_EQ(input_->focused(), engine_->findByPath("Big"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    pumpPad();
    // The release is pumped separately from the press, so SDL sees two changes of state; set both
    // before one update, and the press would be lost.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    pumpPad();
    EXPECT_EQ(pings("BigProbe"), 1) << "A presses the focused button";

    SDL_JoystickClose(pad);
    // Detaching only queues the removal; the pump after it lets the mapper drop the pad and what
    // it held.
    SDL_JoystickDetachVirtual(index);
    pumpPad();
    EXPECT_EQ(input_->gamepads(), 0);
    EXPECT_FLOAT_EQ(axis("Vertical"), 0) << "a pad pulled out holds nothing";
    EXPECT_FALSE(engine_->input().held.contains("space"));
}
