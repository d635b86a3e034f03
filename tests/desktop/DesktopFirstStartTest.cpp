// What a new player meets first in the window, under Xvfb with a window manager: the first
// window fits a small display, the first throttle starts the engine as the button does, and
// with the default options no full-screen ad shows that the player did not ask for (with
// --demo-ads the simulated ones do). Also where a window opens, over displays of every kind.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/desktop/Window.h"
#include "PlayRunner.h"

using haul::Window;

namespace {

// Plays a new player's first session in a window under a window manager, and checks where a window
// is placed by calling Window::fitted directly. session() builds one script for runs with and
// without simulated ads, and each test that plays it first puts its own picture path in place of
// the word SHOT. The script carries the checks on the engine button, the timer, the movement and
// the ads, so these tests require status 0 before they look at anything else.
class FirstStart : public ManagedWindow {};

/// Level 1 started with W, paused and resumed three times, then back to the main menu.
std::string session(bool demo) {
    std::string pauses;
    // With simulated ads, each pause is followed by dismissing one before Resume is clicked;
    // without them the same step is left out of the script.
    for (int i = 0; i < 3; ++i)
        pauses += std::string("press escape\nwait_active /Canvas/PausePanel 15\n") + (demo ? "dismiss_ad 5\n" : "") +
                  "wait 0.5\nclick /Canvas/PausePanel/Resume\nwait 1\n";
    // The engine button must be drawn before W and gone after it, so the throttle alone has to
    // start the engine. The five seconds in the main menu leave an ad time to show before
    // expect_ads gives its verdict.
    return std::string(kClicksToLevelOne) + R"(
wait 1
expect_drawn /Canvas/HUD/EngineStartButton yes
mark
key w down
wait 1.5
key w up
expect_drawn /Canvas/HUD/EngineStartButton no
expect_field /GamePlayController GamePlayController timer true
expect_moved 2
window_shot SHOT
)" + pauses +
           R"(press escape
wait_active /Canvas/PausePanel 15
)" + (demo ? "dismiss_ad 5\n" : "") +
           R"(click /Canvas/PausePanel/MainMenu
wait_scene MainMenu 30
wait 5
)" + (demo ? "dismiss_ad 5\nexpect_ads some\n" : "expect_ads none\n") +
           "quit\n";
}

}  // namespace

TEST(WindowPlace, AFirstWindowTakesAtMostNineTenthsOfTheDisplayAndASavedOneStaysOnIt) {
    const Window::Display small{0, 0, 800, 480, 0, 0, 800, 480};
    const Window::Display panel{0, 0, 1920, 1080, 0, 40, 1920, 1040};  // a panel along the top
    const Window::Display right{1920, 0, 1600, 1024, 1920, 0, 1600, 1024};
    struct Case {
        const char* what;
        Window::Place wanted;
        std::vector<Window::Display> displays;
        int x, y, w, h;
    };
    // On 800 x 480, nine tenths of the width is 720, and 720 / 1280 of 720 gives a height of 405;
    // centring gives x = 40 and y = 37.5, cut to 37. Under the panel the usable height is 1040
    // from y = 40, so y = 40 + (1040 - 720) / 2 = 200. A saved window may take the full width: 800
    // x 450, centred at y = 15.
    const Case cases[] = {
        {"the first start on 800 x 480", {1280, 720, {}, {}, false}, {small}, 40, 37, 720, 405},
        {"the first start on a large display: as asked, centred in the usable area",
         {1280, 720, {}, {}, false},
         {panel},
         320,
         200,
         1280,
         720},
        {"a saved place on the second display is kept",
         {1280, 720, 1950, 100, false},
         {panel, right},
         1950,
         100,
         1280,
         720},
        {"a saved place off every display is centred on the first",
         {1280, 720, -3000, 5000, false},
         {panel, right},
         320,
         200,
         1280,
         720},
        {"a saved place partly off its display is centred there",
         {1280, 720, 600, 300, false},
         {small},
         0,
         15,
         800,
         450},
        {"a saved size as large as the usable area is kept", {1920, 1040, 0, 40, false}, {panel}, 0, 40, 1920, 1040},
    };
    for (const Case& c : cases) {
        Window::Place p = Window::fitted(c.wanted, c.displays);
        EXPECT_EQ(p.width, c.w) << c.what;
        EXPECT_EQ(p.height, c.h) << c.what;
        // The position is optional, so it must be known to be set before it is dereferenced below;
        // a case without one ends the whole test.
        ASSERT_TRUE(p.x && p.y) << c.what;
        EXPECT_EQ(*p.x, c.x) << c.what;
        EXPECT_EQ(*p.y, c.y) << c.what;
    }
    EXPECT_EQ(Window::fitted({1280, 720, {}, {}, false}, {}).width, 1280) << "without displays the place is kept";
}

TEST_F(FirstStart, OnA800x480DisplayTheWindowOpensInsideIt) {
    PlayRun r = play("wait_scene MainMenu 30\nwait 1\nexpect_window_inside\nwindow_shot " +
                         (dir_ / "small.png").string() + "\nquit\n",
                     true, "800x480");
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    // The size in the message proves that the check ran against the small display.
    EXPECT_NE(r.output.find("is inside the display (800 x 480"), std::string::npos) << withoutGameLog(r.output);
}

TEST_F(FirstStart, TheFirstThrottleStartsTheEngineAndNoAdShowsUnasked) {
    std::string script = session(false);
    // The 4 is the length of SHOT; if the word were not in the script, replace would throw
    // std::out_of_range.
    script.replace(script.find("SHOT"), 4, (dir_ / "started.png").string());
    PlayRun r = play(script, true, "1920x1080");
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
    std::ifstream in(dir_ / "data" / "haul.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("Interstitial is not ready!"), std::string::npos)
        << "the placements still ask for their ads, and hear that none is there";
    EXPECT_NE(log.str().find("Ad stand-ins: no fill but for the rewarded videos the player asks for"),
              std::string::npos);
}

TEST_F(FirstStart, WithDemoAdsTheSimulatedAdsShowAsBefore) {
    std::string script = session(true);
    script.replace(script.find("SHOT"), 4, (dir_ / "started.png").string());
    // No log is read here: the script's own dismiss_ad steps and its closing "expect_ads some"
    // decide the result.
    PlayRun r = play(script, true, "1920x1080", "--demo-ads");
    ASSERT_EQ(r.status, 0) << withoutGameLog(r.output);
}
