// The desktop game loop. Without a display it says so and returns; the window comes with
// the desktop front end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/Application.h"
#include "platform/Net.h"
#include "runtime/CurlHttpClient.h"
#include "runtime/Engine.h"
#include "runtime/HeadlessApp.h"

namespace haul {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "haul";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "haul";
    return std::filesystem::current_path() / "haul-data";
}

int runPlay(const std::filesystem::path& assets, const std::filesystem::path& dataDir, bool devTools,
            const std::string& firstScene) {
    (void)devTools;
    std::filesystem::create_directories(dataDir);
    Engine engine({assets, dataDir, dataDir / "prefs.db"});
    engine.recorder().echo = true;
    HeadlessApp app(engine, dataDir);
    setAppServices(&app);
    setAudioDevice(&app);
    CurlHttpClient http;
    Network::setClient(&http);
    try {
        engine.loadSceneNow(firstScene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul: %s\n", e.what());
        return 2;
    }
    // Runs a short while headless; the window replaces this loop.
    for (int i = 0; i < 600 && !engine.quitRequested && !app.quitRequested; ++i) {
        engine.runFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    Network::setClient(nullptr);
    setAppServices(nullptr);
    setAudioDevice(nullptr);
    return 0;
}

}  // namespace haul
