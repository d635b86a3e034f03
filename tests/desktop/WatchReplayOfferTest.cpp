// "Watch replay": offered once the attempt in play has a result and no ad holds the screen; a
// press on it keeps the attempt so far as a recording that verifies and opens it for watching;
// presses elsewhere go on to the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/Engine.h"
#include "host/desktop/WatchReplayOffer.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/replay/ReplayFolder.h"
#include "host/headless/Runner.h"
#include "host/standins/ads/AdOverlay.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace haul {
namespace {

SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The button sits beside what the screen shows with a result: the results panels' buttons, the
// keyboard and gamepad prompt left of it, the touch pedals at the bottom right.
TEST(WatchReplayOffer, TheButtonCoversNoneOfTheResultScreen) {
    auto apart = [](Rect a, Rect b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    };
    const Rect b = WatchReplayOffer::kButton;
    const Rect others[] = {
        {300, 684, 536, 30},  // the keyboard and gamepad prompt, while the button shows
        {140, 580, 300, 70},  // the showcase's Garage, Restart, Main menu
        {490, 580, 300, 70},   {840, 580, 300, 70}, {1020, 580, 113, 120},  // the brake and gas pedals
        {1150, 500, 115, 200},
    };
    for (const Rect& o : others) EXPECT_TRUE(apart(b, o)) << o.x << "," << o.y;
    EXPECT_LE(b.y + b.h, 720);
}

TEST(WatchReplayOffer, AFinishedAttemptCanBeWatchedAgain) {
    TempDir dir;
    // The committed challenge drive, up to the showcase (before the next level is taken).
    std::ifstream in(std::filesystem::path(HAUL_SOURCE_DIR) / "tests/replays/challenge_level00.sim");
    std::string script(std::istreambuf_iterator<char>(in), {});
    script = script.substr(0, script.find("click Canvas/NextCarPanel/NextLevel"));
    std::ofstream(dir.path() / "drive.sim") << script;
    RunnerOptions o;
    o.script = (dir.path() / "drive.sim").string();
    o.assetDir = HAUL_ASSET_DIR;
    o.dataDir = dir.path() / "data";
    Runner runner(o);
    replay::recordInto(runner.engine(), replay::ReplayFolder::of(*o.dataDir), "sim");
    std::vector<std::filesystem::path> launched;
    WatchReplayOffer offer(
        runner.engine(), *o.dataDir,
        [](float wx, float wy, float& x, float& y) {
            x = wx;
            y = wy;
            return true;
        },
        [&](const std::filesystem::path& f) {
            launched.push_back(f);
            return true;
        });

    runner.engine().loadSceneNow("GamePlay");
    runner.runFrames(5);
    offer.update();
    EXPECT_FALSE(offer.offered());                         // no result yet
    EXPECT_FALSE(offer.handle(key(SDL_KEYDOWN, SDLK_v)));  // the game's key while nothing is offered

    ASSERT_EQ(runner.run(), 0);
    offer.update();
    ASSERT_TRUE(AdOverlay::holdsScreen());  // the completion's interstitial
    EXPECT_FALSE(offer.offered());
    // The player closes the ad with its own control, as the window does.
    runner.runFrames(150);
    runner.engine().driverEvent({DriverEvent::Kind::Host, "ad", AdOverlay::kClose});
    ASSERT_TRUE(AdOverlay::press(AdOverlay::kClose));
    runner.runFrames(2);
    offer.update();
    ASSERT_TRUE(offer.offered());

    // A press elsewhere is the game's; one on the button opens the replay.
    EXPECT_FALSE(offer.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 100)));
    EXPECT_FALSE(offer.handle(mouse(SDL_MOUSEBUTTONUP, 100, 100)));
    EXPECT_TRUE(launched.empty());
    const Rect b = WatchReplayOffer::kButton;
    EXPECT_TRUE(offer.handle(mouse(SDL_MOUSEBUTTONDOWN, int(b.x + 10), int(b.y + 10))));
    EXPECT_TRUE(offer.handle(mouse(SDL_MOUSEBUTTONUP, int(b.x + 20), int(b.y + 20))));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], *o.dataDir / "replays" / "just-finished.haulreplay");
    const replay::Recording r = replay::readFile(launched[0]);
    EXPECT_EQ(r.end.result, "complete");
    EXPECT_EQ(r.label, "challenge level 0");
    std::string out;
    EXPECT_EQ(shell(std::string(HAUL_BINARY) + " replay --verify " + launched[0].string() + " 2>&1", out), 0) << out;
    // The V key presses it too, once however long it is held.
    EXPECT_TRUE(offer.handle(key(SDL_KEYDOWN, SDLK_v)));
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_v);
    repeat.key.repeat = 1;
    EXPECT_TRUE(offer.handle(repeat));
    EXPECT_TRUE(offer.handle(key(SDL_KEYUP, SDLK_v)));
    EXPECT_EQ(launched.size(), 2u);
    EXPECT_FALSE(offer.handle(key(SDL_KEYDOWN, SDLK_w)));

    // The gamepad's right stick presses it too; another button does not.
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERBUTTONDOWN;
    stick.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    EXPECT_TRUE(offer.handle(stick));
    SDL_Event other = stick;
    other.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    EXPECT_FALSE(offer.handle(other));
    EXPECT_EQ(launched.size(), 3u);

    // Drawn: the button's label on the canvas.
    Canvas canvas(1280, 720);
    offer.draw(canvas, SceneRenderer::forAssets(HAUL_ASSET_DIR).fonts());
    int light = 0;
    for (int x = int(b.x); x < int(b.x + b.w); ++x) light += (canvas.pixel(x, int(b.y + b.h / 2)) & 0xff) > 200;
    EXPECT_GT(light, 10);
}

}  // namespace
}  // namespace haul
