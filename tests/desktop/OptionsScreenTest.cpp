// The desktop options screen driven by keys, a gamepad's buttons and the mouse, on SDL's
// offscreen video driver: rows, volume steps, fullscreen, the resolution, binding a key, closing; every
// change reported so that it is applied and saved; closed, it takes nothing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "host/desktop/OptionsScreen.h"
#include "host/desktop/Window.h"

using namespace haul;

namespace {

// Each test feeds made-up SDL events to an open OptionsScreen and then reads what it wrote into
// `config_`. The screen works on the fixture's own config and window, and its callback counts in
// `changes_`, so a test can tell a reported change from a key that did nothing. The selection
// carries over from one key to the next, so the order of the presses matters within a test.
class Options : public ::testing::Test {
protected:
    // The driver must be in the environment before the window opens, since SDL reads it when its
    // video starts. After a skip `screen_` stays null, but gtest then doesn't run the test body.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        window_ = Window::open(1280, 720, "test", error);
        if (!window_) GTEST_SKIP() << "no offscreen SDL video: " << error;
        screen_ = std::make_unique<OptionsScreen>(config_, *window_, [this] { ++changes_; });
        screen_->open();
    }
    // Moving about needs only `sym`; a binding is stored as a scancode, so a test that binds a key
    // must pass `sc` too. The result tells whether the screen took the event.
    bool key(SDL_Keycode sym, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        return screen_->handle(e);
    }
    bool pad(int button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = Uint8(button);
        return screen_->handle(e);
    }

    DesktopConfig config_;
    std::unique_ptr<Window> window_;
    // Declared after the config and the window it was built on, so it is destroyed before them.
    std::unique_ptr<OptionsScreen> screen_;
    int changes_ = 0;
};

}  // namespace

TEST_F(Options, ArrowsStepTheVolumesWithinTheirRange) {
    key(SDLK_LEFT);
    EXPECT_FLOAT_EQ(config_.volume.master, 0.9f);
    key(SDLK_DOWN);
    // Fifteen steps of 0.1 are more than the whole range from 1 to 0, so the last ones press
    // against the floor.
    for (int i = 0; i < 15; ++i) key(SDLK_LEFT);
    EXPECT_FLOAT_EQ(config_.volume.music, 0) << "not below silence";
    key(SDLK_RIGHT);
    EXPECT_FLOAT_EQ(config_.volume.music, 0.1f);
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_FLOAT_EQ(config_.volume.effects, 0.9f);
    // 1 + 15 + 1 + 1 presses: a step that is stopped at silence is reported as well.
    EXPECT_EQ(changes_, 18);
}

TEST_F(Options, AKeyRowBindsTheNextKeyAndEscapeCancels) {
    for (int i = 0; i < OptionsScreen::kFirstKeyRow; ++i) key(SDLK_DOWN);  // the first action: accelerate
    key(SDLK_RETURN);
    EXPECT_TRUE(screen_->waitingForKey());
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(screen_->waitingForKey());
    EXPECT_TRUE(screen_->isOpen()) << "Escape while binding cancels the binding, not the screen";
    EXPECT_EQ(config_.keys[int(Action::Throttle)], DesktopConfig::defaultKeys()[int(Action::Throttle)]);
    key(SDLK_RETURN);
    key(SDLK_i, SDL_SCANCODE_I);
    // Only the action's first key is replaced; the second, Up, stays.
    EXPECT_EQ(config_.keys[int(Action::Throttle)], (std::vector<int>{SDL_SCANCODE_I, SDL_SCANCODE_UP}));
    // The cancelled binding reported nothing.
    EXPECT_EQ(changes_, 1);
}

TEST_F(Options, ATakenKeyIsSwappedAndSaidAndTheResetBringsTheDefaultsBack) {
    // The key rows follow the order of `Action`, so an action's value is its offset from the first
    // one.
    for (int i = 0; i < OptionsScreen::kFirstKeyRow + int(Action::Horn); ++i) key(SDLK_DOWN);
    key(SDLK_RETURN);
    key(SDLK_w, SDL_SCANCODE_W);
    EXPECT_EQ(config_.keys[int(Action::Horn)], std::vector<int>{SDL_SCANCODE_W});
    // The swap hands over the horn's old key, H, in the very slot that W left.
    EXPECT_EQ(config_.keys[int(Action::Throttle)], (std::vector<int>{SDL_SCANCODE_H, SDL_SCANCODE_UP}));
    EXPECT_EQ(screen_->notice(), "W was Accelerate's: Accelerate now has H");

    // The gamepad's cells: right twice from the keys, then a button.
    key(SDLK_RIGHT);
    key(SDLK_RIGHT);
    EXPECT_EQ(screen_->cell(), 2);
    key(SDLK_RETURN);
    pad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(screen_->waitingForKey()) << "B cancels";
    EXPECT_EQ(config_.pad[int(Action::Horn)], std::vector<int>{SDL_CONTROLLER_BUTTON_Y});
    key(SDLK_RETURN);
    pad(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(config_.pad[int(Action::Horn)], std::vector<int>{SDL_CONTROLLER_BUTTON_X});
    // X was the brake's, so the brake gets the horn's old Y.
    EXPECT_EQ(config_.pad[int(Action::Brake)], std::vector<int>{SDL_CONTROLLER_BUTTON_Y});

    while (screen_->selected() != OptionsScreen::kResetRow) key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_EQ(config_.keys, DesktopConfig::defaultKeys());
    EXPECT_EQ(config_.pad, DesktopConfig::defaultPad());
    // The key swap, the button swap and the reset; a swap counts once though it alters two
    // actions, and the cancel with B not at all.
    EXPECT_EQ(changes_, 3);
}

TEST_F(Options, TheAdsSwitchTurnsTheDemoOnAndOff) {
    for (int i = 0; i < OptionsScreen::kAdsRow; ++i) key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_TRUE(config_.demoAds);
    key(SDLK_LEFT);
    EXPECT_FALSE(config_.demoAds);
    screen_->demoForced = true;
    key(SDLK_RETURN);
    EXPECT_FALSE(config_.demoAds) << "--demo-ads holds it on for the run, and the file is left alone";
}

TEST_F(Options, TheResolutionRowDrawsTheCanvasSmallerAndBack) {
    int fullW = 0, fullH = 0;
    window_->canvasSize(fullW, fullH);
    for (int i = 0; i < OptionsScreen::kResolutionRow; ++i) key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_TRUE(config_.window.balanced);
    EXPECT_EQ(changes_, 1) << "saved like the other settings";
    int w = 0, h = 0;
    window_->canvasSize(w, h);
    // The new size holds as soon as the key is handled, with no frame drawn in between.
    EXPECT_EQ(w, int(std::lround(fullW * Window::kBalanced)));
    EXPECT_EQ(h, int(std::lround(fullH * Window::kBalanced)));
    key(SDLK_LEFT);
    EXPECT_FALSE(config_.window.balanced);
    window_->canvasSize(w, h);
    EXPECT_EQ(w, fullW);
    EXPECT_EQ(h, fullH);
}

TEST_F(Options, FullscreenTogglesAndTheBackRowCloses) {
    for (int i = 0; i < 3; ++i) key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_TRUE(config_.window.fullscreen);
    key(SDLK_RIGHT);
    EXPECT_FALSE(config_.window.fullscreen);
    // From row 3, three presses reach row 0 and the fourth wraps to the last row.
    for (int i = 0; i < OptionsScreen::kFullscreenRow + 1; ++i) key(SDLK_UP);  // round to the last row: back
    EXPECT_EQ(screen_->selected(), OptionsScreen::kRows - 1);
    key(SDLK_RETURN);
    EXPECT_FALSE(screen_->isOpen());
    EXPECT_FALSE(key(SDLK_DOWN)) << "closed, it leaves the keys to the game";
}

TEST_F(Options, TheBackKeyAndBCloseAndTheSceneCanAskForTheScreen) {
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(screen_->isOpen());
    screen_->open();
    pad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(screen_->isOpen());
    // The request is static and outlives a fixture, so this first checks that none is pending; the
    // last take leaves it cleared.
    EXPECT_FALSE(OptionsScreen::takeOpenRequest());
    OptionsScreen::requestOpen();
    EXPECT_TRUE(OptionsScreen::takeOpenRequest());
    EXPECT_FALSE(OptionsScreen::takeOpenRequest()) << "one request opens it once";
}
