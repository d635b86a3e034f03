// `haul replay FILE`: the recording drives the game in place of the player, at its speed,
// paused and stepped by the keys; the bar tells where it is; the verdict comes at the end. The
// playback is driven here without a window (the events it takes are SDL's), and once in a real
// window under Xvfb.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PlayRunner.h"
#include "runtime/core/Engine.h"
#include "host/desktop/ReplayPlayback.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/replay/Recording.h"
#include "runtime/store/DataFolderLock.h"
#include "host/headless/Runner.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace haul {
namespace {

const std::filesystem::path kRecording =
    std::filesystem::path(HAUL_SOURCE_DIR) / "tests/replays/easy_level00.haulreplay";

SDL_Event keyDown(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

class Playback : public ::testing::Test {
protected:
    Playback() {
        RunnerOptions o;
        o.script = "-";
        o.assetDir = HAUL_ASSET_DIR;
        runner = std::make_unique<Runner>(o);
        recording = replay::readFile(kRecording);
        playback = std::make_unique<ReplayPlayback>(runner->engine(), recording);
        playback->start();
    }
    void play(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) playback->advance(1.0 / 60, canvas, renderer.fonts());
    }
    std::unique_ptr<Runner> runner;
    replay::Recording recording;
    std::unique_ptr<ReplayPlayback> playback;
    SceneRenderer& renderer = SceneRenderer::forAssets(HAUL_ASSET_DIR);
    Canvas canvas{1280, 720};
};

TEST_F(Playback, PlaysAtItsSpeedPausesStepsAndTakesThePlayersInput) {
    play(1);
    EXPECT_EQ(playback->frame(), 60u);  // recorded at 60 frames a second, played at x1
    EXPECT_TRUE(playback->handle(keyDown(SDLK_SPACE)));
    play(1);
    EXPECT_TRUE(playback->paused());
    EXPECT_EQ(playback->frame(), 60u);
    playback->handle(keyDown(SDLK_PERIOD));
    play(0.5);
    EXPECT_EQ(playback->frame(), 61u);  // one step, however long the pause
    playback->handle(keyDown(SDLK_SPACE));
    // Faster up to x4 and no further; slower down to x0.5 and no further.
    for (int i = 0; i < 5; ++i) playback->handle(keyDown(SDLK_UP));
    EXPECT_EQ(playback->speed(), 4);
    play(0.5);
    EXPECT_EQ(playback->frame(), 61u + 120u);
    for (int i = 0; i < 9; ++i) playback->handle(keyDown(SDLK_LEFT));
    EXPECT_EQ(playback->speed(), 0.5);
    play(1);
    EXPECT_EQ(playback->frame(), 61u + 120u + 30u);
    // The player's clicks and keys do not reach the game; the window's own events pass.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_TRUE(playback->handle(click));
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(playback->handle(resize));
}

TEST_F(Playback, TheViewersFreeCameraMovesWithoutChangingTheRun) {
    // The renderer's view of the world, as the window has it; a fresh engine for this one.
    playback.reset();
    runner.reset();
    RunnerOptions o;
    o.script = "-";
    o.assetDir = HAUL_ASSET_DIR;
    runner = std::make_unique<Runner>(o);
    playback = std::make_unique<ReplayPlayback>(runner->engine(), recording, &renderer.world());
    playback->start();
    play(0.5);
    renderer.render(runner->engine(), canvas);
    EXPECT_FALSE(playback->camera());
    playback->handle(keyDown(SDLK_c));
    ASSERT_TRUE(playback->camera());
    const WorldView::Camera start = *playback->camera();
    EXPECT_EQ(start.centre.y, renderer.world().camera().centre.y);  // from where the game's was
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_d;
    playback->handle(keyDown(SDLK_d));
    play(1);
    playback->handle(up);
    EXPECT_NEAR(playback->camera()->centre.x - start.centre.x, start.viewHeight, 1);  // a screen height a second
    RenderOptions view;
    view.camera = playback->camera();
    renderer.render(runner->engine(), canvas, view);
    EXPECT_EQ(renderer.world().camera().centre.x, playback->camera()->centre.x);
    if (const char* out = std::getenv("HAUL_REPLAY_FREE_PNG")) canvas.writePng(out);
    playback->handle(keyDown(SDLK_c));
    EXPECT_FALSE(playback->camera());
    for (int i = 0; i < 3; ++i) playback->handle(keyDown(SDLK_UP));
    play(8);
    EXPECT_EQ(playback->verdict(), "matches the recording");
}

TEST_F(Playback, TheBarsControlsTheScrubberAndCloseAnswerTheMouseKeysAndPad) {
    // The window's points as canvas units, one to one.
    playback = std::make_unique<ReplayPlayback>(runner->engine(), recording, nullptr,
                                                [](float wx, float wy, float& x, float& y) {
                                                    x = wx;
                                                    y = wy;
                                                    return true;
                                                });
    playback->start();
    auto click = [&](const Rect& r, float along = 0.5f) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(r.x + r.w * along);
        e.button.y = int(r.y + r.h / 2);
        EXPECT_TRUE(playback->handle(e));
        e.type = SDL_MOUSEBUTTONUP;
        playback->handle(e);
    };
    play(0.5);
    click(ReplayPlayback::kPlayButton);
    EXPECT_TRUE(playback->paused());
    click(ReplayPlayback::kSpeedButtons, 0.9f);
    EXPECT_EQ(playback->speed(), 4);
    // Forward to three quarters of the run, then back to a quarter (played again from the start).
    click(ReplayPlayback::kScrubber, 0.75f);
    EXPECT_NEAR(double(playback->frame()), 0.75 * double(recording.frames.size()), 3);
    click(ReplayPlayback::kScrubber, 0.25f);
    EXPECT_NEAR(double(playback->frame()), 0.25 * double(recording.frames.size()), 3);
    EXPECT_TRUE(playback->paused()) << "a seek keeps the pause";
    click(ReplayPlayback::kScrubber, 0.995f);
    EXPECT_EQ(playback->verdict(), "matches the recording") << "played through by the scrubber, it still matches";
    click(ReplayPlayback::kCameraButton);
    EXPECT_TRUE(playback->camera());
    EXPECT_FALSE(playback->closeRequested());
    click(ReplayPlayback::kCloseButton);
    EXPECT_TRUE(playback->closeRequested());

    // Escape closes, and so do the gamepad's B and Back.
    for (int how = 0; how < 3; ++how) {
        playback = std::make_unique<ReplayPlayback>(runner->engine(), recording);
        playback->start();
        SDL_Event e{};
        if (how == 0) e = keyDown(SDLK_ESCAPE);
        else {
            e.type = SDL_CONTROLLERBUTTONDOWN;
            e.cbutton.button = how == 1 ? SDL_CONTROLLER_BUTTON_B : SDL_CONTROLLER_BUTTON_BACK;
        }
        EXPECT_TRUE(playback->handle(e));
        EXPECT_TRUE(playback->closeRequested()) << how;
    }
}

TEST_F(Playback, PlaysThroughToTheVerdictAndShowsItOnTheBar) {
    for (int i = 0; i < 3; ++i) playback->handle(keyDown(SDLK_RIGHT));
    EXPECT_EQ(playback->speed(), 4);
    play(8);
    EXPECT_TRUE(playback->finished());
    EXPECT_EQ(playback->frame(), recording.frames.size());
    EXPECT_EQ(playback->verdict(), "matches the recording");
    EXPECT_NE(playback->status().find("Replay: easy level 0   frame 1702 / 1702   x4   ended: matches the recording"),
              std::string::npos)
        << playback->status();
    // The bar is drawn over the top of the picture, light text on dark.
    renderer.render(runner->engine(), canvas);
    playback->advance(0, canvas, renderer.fonts());
    if (const char* out = std::getenv("HAUL_REPLAY_BAR_PNG")) canvas.writePng(out);
    int light = 0;
    for (int x = 0; x < 1280; ++x) light += (canvas.pixel(x, 14) & 0xff) > 200;
    EXPECT_GT(light, 40);
}

/// `haul ARGS` in a window under a fresh X server, driven by a play script.
int inWindow(const std::filesystem::path& dir, const std::string& script, const std::string& args, std::string& out) {
    std::ofstream(dir / "script.play") << script;
    // With a window manager where there is one, as a desktop has.
    std::string game = std::string(HAUL_BINARY) + " " + args;
    if (playtest::haveOpenbox()) game = "sh -c 'openbox >/dev/null 2>&1 & sleep 1; exec " + game + "'";
    return shell("cd " + dir.string() + " && SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (dir / "config").string() +
                     " HAUL_PLAY_SCRIPT=" + (dir / "script.play").string() +
                     " SDL_VIDEODRIVER=x11 timeout 120 xvfb-run -a -s '-screen 0 1920x1080x24' " + game + " 2>&1",
                 out);
}

class ReplayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is missing";
    }
    TempDir dir;
};

TEST_F(ReplayWindow, AnAttemptDrivenInTheWindowIsRecordedAndVerifies) {
    std::string out;
    const std::string data = (dir.path() / "data").string();
    ASSERT_EQ(shell("printf 'prefs set_int EasyMode 1\\nprefs set_int EasyModeLevel 0\\n' | " +
                        std::string(HAUL_BINARY) + " sim --data-dir " + data + " - 2>&1",
                    out),
              0)
        << out;
    // Off the start, the horn, a brake, then restart from the pause panel: the attempt ends
    // abandoned when its scene is loaded again; the second ends with the window. The scene's
    // name is the same before and after the reload, so the script gives the reload (slow on a
    // busy machine) a few seconds before it quits.
    int status = inWindow(dir.path(), R"(wait 1
key up down
wait 2
click Canvas/HUD/HornButton
key up up
key space down
wait 0.5
key space up
click Canvas/HUD/PauseButton
click Canvas/PausePanel/Restart 10
wait_scene EasyModePlay
wait 4
quit
)",
                          "play --scene EasyModePlay --data-dir " + data, out);
    ASSERT_EQ(status, 0) << out;
    const auto folder = dir.path() / "data" / "replays";
    const auto first = folder / "000001-easy-level-0.haulreplay", second = folder / "000002-easy-level-0.haulreplay";
    ASSERT_TRUE(std::filesystem::exists(first)) << out;
    ASSERT_TRUE(std::filesystem::exists(second)) << out;
    const replay::Recording r = replay::readFile(first);
    EXPECT_EQ(r.host, "play");
    EXPECT_EQ(r.end.result, "abandoned");
    EXPECT_TRUE(r.end.inLastFrame);
    bool horn = false;
    for (auto& f : r.frames)
        for (auto& e : f.events) horn |= e.kind == DriverEvent::Kind::Click && e.subject == "Canvas/HUD/HornButton";
    EXPECT_TRUE(horn);
    for (const auto& file : {first, second}) {
        std::string v;
        EXPECT_EQ(shell(std::string(HAUL_BINARY) + " replay --verify " + file.string() + " 2>&1", v), 0) << v;
    }
}

TEST_F(ReplayWindow, AFinishedAttemptIsWatchedInTheSameWindowAndClosedBackToTheResults) {
    std::string out;
    const std::string data = (dir.path() / "data").string();
    const std::string easy =
        "prefs set_int ChallangeMode 0\\nprefs set_int EasyMode 1\\nprefs set_int EasyModeLevel 0\\n";
    ASSERT_EQ(shell("printf '" + easy + "' | " + std::string(HAUL_BINARY) + " sim --data-dir " + data + " - 2>&1", out),
              0)
        << out;
    const auto shot = [&](const char* name) { return (dir.path() / name).string(); };
    // Easy level 0 driven to the pump with the gamepad's stick; on the results panel the V key
    // plays the replay in this window, at x4, then End takes it to its end; Escape gives the results back, with
    // their sound.
    const int status = inWindow(dir.path(),
                                R"(wait 1
click Canvas/HUD/EngineStartButton
pad_attach
wait 0.5
)" + std::string(playtest::kPadRouteOfLevelOne) +
                                    R"(wait_active /Canvas/NextCarPanel 20
dismiss_ad 8
wait 1
window_shot )" + shot("results.png") +
                                    R"(
expect_sound playing
press v
wait 1.5
expect_drawn /Canvas/NextCarPanel no
window_shot )" + shot("replay.png") +
                                    R"(
press right
press right
wait 2
press end
wait 1
window_shot )" + shot("ended.png") + R"(
press escape
wait 1
expect_drawn /Canvas/NextCarPanel yes
expect_sound playing
window_shot )" + shot("back.png") + R"(
quit
)",
                                "play --scene EasyModePlay --data-dir " + data, out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("haul replay: easy level 0: matches the recording"), std::string::npos)
        << "this process played it through: " << out;
    const auto watched = dir.path() / "data" / "replays" / "just-finished.haulreplay";
    ASSERT_TRUE(std::filesystem::exists(watched)) << out;
    EXPECT_EQ(replay::readFile(watched).end.result, "complete");
    std::string v;
    EXPECT_EQ(shell(std::string(HAUL_BINARY) + " replay --verify " + watched.string() + " 2>&1", v), 0) << v;
    // The results as they were, and the replay's own bar in between.
    const Canvas results = Canvas::readPng(shot("results.png")), back = Canvas::readPng(shot("back.png"));
    ASSERT_EQ(results.width(), back.width());
    std::size_t same = 0, all = 0;
    for (int y = 0; y < results.height(); y += 4)
        for (int x = 0; x < results.width(); x += 4, ++all) same += results.pixel(x, y) == back.pixel(x, y);
    EXPECT_GT(double(same) / double(all), 0.95) << "the results screen comes back as it was";
}

TEST_F(ReplayWindow, PlaysARecordingInARealWindow) {
    std::string out;
    // Beside a game that plays on the same data folder, as "Watch replay" opens it.
    std::string busy;
    const auto lock = DataFolderLock::acquire(dir.path() / "data", busy);
    ASSERT_TRUE(lock && lock->held()) << busy;
    const int status = inWindow(dir.path(), "wait 1\nscreenshot watch.png\nwait 0.5\nquit\n",
                                "replay --data-dir " + (dir.path() / "data").string() + " " + kRecording.string(), out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "screenshots" / "watch.png")) << out;
    // Watching keeps the store in memory: no progress file appears.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.db"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "replays"));
}

}  // namespace
}  // namespace haul
