// Touch in the window: each finger presses on its own, so the on-screen pedals and arrows are
// held together by different fingers; a finger that slides off its button lets it go; the
// mouse SDL makes up from the first finger presses nothing more.
#include <gtest/gtest.h>

#include <SDL.h>

#include "WindowEvents.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "vehicle/MobileControls.h"

using namespace haul;

namespace {

class Touch : public playtest::WindowEvents {
protected:
    void SetUp() override {
        // The window is 1280 x 720; the canvas covers it.
        open(R"({ "objects": [
          { "name": "Controls", "components": [ { "type": "MobileControls" } ] },
          { "name": "Gas", "components": [ { "type": "RectTransform", "rect": [1000, 500, 200, 200] },
            { "type": "Button",
              "onPointerDown": { "target": "/Controls", "type": "MobileControls", "op": "throttleDown" },
              "onPointerUp": { "target": "/Controls", "type": "MobileControls", "op": "throttleUp" } } ] },
          { "name": "Left", "components": [ { "type": "RectTransform", "rect": [0, 500, 200, 200] },
            { "type": "Button",
              "onPointerDown": { "target": "/Controls", "type": "MobileControls", "op": "leftDown" },
              "onPointerUp": { "target": "/Controls", "type": "MobileControls", "op": "leftUp" } } ] },
          { "name": "Right", "components": [ { "type": "RectTransform", "rect": [220, 500, 200, 200] },
            { "type": "Button",
              "onPointerDown": { "target": "/Controls", "type": "MobileControls", "op": "rightDown" },
              "onPointerUp": { "target": "/Controls", "type": "MobileControls", "op": "rightUp" } } ] },
          { "name": "Stick", "components": [ { "type": "RectTransform", "rect": [500, 100, 200, 200] } ],
            "children": [ { "name": "JoystickScheme", "components": [ { "type": "RectTransform", "rect": [500, 100, 200, 200] } ] } ] }
        ] })");
        if (IsSkipped()) return;
        engine_->runFrame(0.1);
        renderer_->render(*engine_, 1);
        controls_ = engine_->findByPath("Controls")->GetComponent<MobileControls>();
    }
    // A finger event at window pixel (x, y); SDL gives fingers in fractions of the window.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 1280;
        e.tfinger.y = y / 720;
        input_->handle(e);
    }
    MobileControls* controls_ = nullptr;
};

}  // namespace

TEST_F(Touch, TwoFingersHoldTwoControlsAtOnce) {
    finger(SDL_FINGERDOWN, 7, 1100, 600);  // GAS
    finger(SDL_FINGERDOWN, 9, 300, 600);   // the right arrow
    EXPECT_TRUE(controls_->throttlePressed);
    EXPECT_TRUE(controls_->rightPressed);
    finger(SDL_FINGERMOTION, 9, 310, 620);  // within the arrow
    EXPECT_TRUE(controls_->rightPressed);
    finger(SDL_FINGERUP, 9, 310, 620);
    EXPECT_FALSE(controls_->rightPressed);
    EXPECT_TRUE(controls_->throttlePressed) << "the other finger still holds GAS";
    finger(SDL_FINGERUP, 7, 1100, 600);
    EXPECT_FALSE(controls_->throttlePressed);
}

TEST_F(Touch, AFingerThatSlidesOffLetsGoAndPressesNothingElse) {
    finger(SDL_FINGERDOWN, 1, 300, 600);
    EXPECT_TRUE(controls_->rightPressed);
    finger(SDL_FINGERMOTION, 1, 100, 600);  // onto the left arrow
    EXPECT_FALSE(controls_->rightPressed);
    EXPECT_FALSE(controls_->leftPressed);
    finger(SDL_FINGERMOTION, 1, 300, 600);  // back: the press ended when it slid off
    EXPECT_FALSE(controls_->rightPressed);
    finger(SDL_FINGERUP, 1, 300, 600);
    EXPECT_FALSE(controls_->rightPressed);
    EXPECT_EQ(input_->pointer().pressed.get(), nullptr);
}

TEST_F(Touch, TheMouseMadeUpFromAFingerPressesNothing) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 1100, e.button.y = 600;
    input_->handle(e);
    EXPECT_FALSE(controls_->throttlePressed);
}

TEST_F(Touch, AFingerSteersTheJoystickWhileAnotherHoldsGas) {
    finger(SDL_FINGERDOWN, 1, 650, 150);  // right of and above the stick's centre (600, 200)
    finger(SDL_FINGERDOWN, 2, 1100, 600);
    EXPECT_FLOAT_EQ(engine_->input().axes["Joystick X"], 0.5f);
    finger(SDL_FINGERMOTION, 2, 1110, 600);  // the other finger does not move the stick
    EXPECT_FLOAT_EQ(engine_->input().axes["Joystick X"], 0.5f);
    finger(SDL_FINGERMOTION, 1, 900, 150);  // off the stick: it follows, at full lock
    EXPECT_FLOAT_EQ(engine_->input().axes["Joystick X"], 1.0f);
    finger(SDL_FINGERUP, 2, 1110, 600);
    EXPECT_TRUE(engine_->input().axes.contains("Joystick X"));
    finger(SDL_FINGERUP, 1, 900, 150);
    EXPECT_FALSE(engine_->input().axes.contains("Joystick X"));
}

TEST_F(Touch, LosingTheWindowLetsEveryFingerGo) {
    finger(SDL_FINGERDOWN, 1, 1100, 600);
    finger(SDL_FINGERDOWN, 2, 100, 600);
    input_->releaseAll();
    EXPECT_FALSE(controls_->throttlePressed);
    EXPECT_FALSE(controls_->leftPressed);
    finger(SDL_FINGERUP, 1, 1100, 600);  // the late lift changes nothing
    EXPECT_FALSE(controls_->throttlePressed);
}
