// This file embeds JavaScript (EM_JS, EM_ASM), which clang-format would break.
// clang-format off
// The game in a browser page (haul.html). The page (shell.html) mounts the data folder
// /data on IndexedDB before main() runs and says what to do:
//   haul.html            the game: the window is the page's canvas, the loop runs once per
//                        animation frame, the progress is /data/haul/prefs.db
//   haul.html?sim=PATH   the headless runner on the script PATH, fetched from the served
//                        folder; its status and output go into <pre id="sim-result">
//   ...&data=NAME        the runner keeps its progress in /data/NAME between page loads
// After every commit that wrote to the store, the page syncs /data to IndexedDB (coalesced:
// one sync at a time, one more queued while it runs), every 15 s for the settings file, and
// once more when the page is hidden. The browser's gamepads are read before each frame
// (WebGamepads.h). For tests and players' tools the page can ask where the player's vehicle is:
// Module._haul_web_player() gives {"x", "y", "angle", "speed"} as JSON text (null outside play),
// Module._haul_web_rect(path) a widget's rectangle. window.haulFrames counts the frames the game
// has run and window.haulFrameMs is the last one's time on the main thread, in milliseconds.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Widgets.h"
#include "host/desktop/DesktopGame.h"
#include "runtime/store/PrefsStore.h"
#include "host/headless/Runner.h"
#include "host/web/WebCanvas.h"
#include "host/web/WebGamepads.h"
#include "runtime/core/Engine.h"
#include "runtime/render/ScreenLayout.h"

extern "C" void haul_web_keep_sdl_helpers();  // web/library.js

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kData = "/data";

EM_JS(char*, haulPageValue, (const char* name), {
    const value = (Module.haulPage || {})[UTF8ToString(name)];
    if (value === undefined || value === null) return 0;
    const text = String(value);
    const size = lengthBytesUTF8(text) + 1;
    const memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

// The scene on screen, told to the page when it changes (Module.haulSceneShown).
EM_JS(void, haulSceneShown, (const char* name), { Module.haulSceneShown(UTF8ToString(name)); });
EM_JS(void, haulSyncData, (), { Module.haulSync(); });
EM_JS(void, haulSimDone, (int status), { Module.haulSimDone(status); });
EM_JS(void, haulPlayFailed, (int status), { Module.haulPlayFailed(status); });
// The frames the game has run, and the last one's time on the main thread, in milliseconds.
EM_JS(void, haulFrameDone, (double ms), {
    window.haulFrames = (window.haulFrames || 0) + 1;
    window.haulFrameMs = ms;
});

std::string pageValue(const char* name) {
    char* value = haulPageValue(name);
    if (!value) return {};
    std::string text(value);
    std::free(value);
    return text;
}

int runSim(const std::string& script, const std::string& dataName) {
    haul::RunnerOptions options;
    options.script = script;
    options.assetDir = kAssets;
    if (!dataName.empty()) options.dataDir = std::filesystem::path(kData) / dataName;
    try {
        haul::Runner runner(options);
        return runner.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul sim: %s\n", e.what());
        return 2;
    }
}

void step(void* game) {
    static std::string shown;
    double wait = 0;
    auto* g = static_cast<haul::DesktopGame*>(game);
    const double began = emscripten_get_now();
    haul::web::newFrame();
    haul::web::pollGamepads();
    const bool more = g->step(wait);
    haulFrameDone(emscripten_get_now() - began);
    if (std::string scene = haul::SceneManager::GetActiveSceneName(); scene != shown) {
        shown = scene;
        haulSceneShown(shown.c_str());
    }
    if (!more) {
        const int status = g->finish();
        emscripten_cancel_main_loop();
        haulSyncData();
        haulPlayFailed(status);
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* haul_web_player() {
    static std::string text;
    text = "null";
    haul::Engine* engine = haul::Engine::current();
    haul::GameObject* player = engine ? engine->findWithTag("Player") : nullptr;
    if (!player) return text.c_str();
    const haul::Vec3 p = player->transform().position();
    float speed = 0;
    if (auto* body = player->GetComponent<haul::Rigidbody>()) speed = std::hypot(body->velocity.x, body->velocity.y);
    char json[160];
    std::snprintf(json, sizeof json, "{\"x\":%.3f,\"y\":%.3f,\"angle\":%.3f,\"speed\":%.3f}", p.x, p.y,
                  player->transform().angleZ(), speed);
    text = json;
    return text.c_str();
}

// Where the widget at an object path is drawn, in the page's pixels (the canvas's CSS size, its
// anchors followed), as JSON [x, y, w, h] (null when there is no such widget).
extern "C" EMSCRIPTEN_KEEPALIVE const char* haul_web_rect(const char* path) {
    static std::string text;
    text = "null";
    haul::Engine* engine = haul::Engine::current();
    haul::GameObject* o = engine ? engine->findByPath(path) : nullptr;
    if (!o || !o->GetComponent<haul::RectTransform>()) return text.c_str();
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    const haul::ScreenLayout layout(int(std::lround(w)), int(std::lround(h)));
    const haul::Rect r = layout.toPixels(layout.rectOf(*o));
    char json[160];
    std::snprintf(json, sizeof json, "[%.1f,%.1f,%.1f,%.1f]", r.x, r.y, r.w, r.h);
    text = json;
    return text.c_str();
}

int main() {
    haul_web_keep_sdl_helpers();
    haul::PrefsStore::setWrittenHook([] { haulSyncData(); });
    if (const std::string script = pageValue("sim"); !script.empty()) {
        const int status = runSim(script, pageValue("data"));
        std::fflush(stdout);
        std::fflush(stderr);
        haulSimDone(status);
        return 0;
    }
    // The settings file (volumes, keys) lives beside the progress, and is kept as it is.
    ::setenv("XDG_CONFIG_HOME", (std::string(kData) + "/config").c_str(), 1);
    haul::DesktopOptions options;
    options.assetDir = kAssets;
    options.dataDir = std::filesystem::path(kData) / "haul";
    options.demoAds = EM_ASM_INT({ return new URLSearchParams(location.search).has("demo-ads") ? 1 : 0; }) != 0;  // haul.html?demo-ads: the simulated ads as a demo (haul play --demo-ads)
    if (const std::string scene = pageValue("scene"); !scene.empty()) options.firstScene = scene;
    auto* game = new haul::DesktopGame(std::move(options));  // lives as long as the page
    if (const int status = game->start(); status >= 0) {
        haulPlayFailed(status);
        return status;
    }
    emscripten_set_main_loop_arg(step, game, 0, 1);
    return 0;
}
