// `haul play`: the game in a window (host/desktop/DesktopGame.h). A play script for tests
// is given by the environment variable HAUL_PLAY_SCRIPT (host/desktop/PlayScript.h).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/desktop/DesktopGame.h"

namespace haul {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "haul";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "haul";
    return std::filesystem::current_path() / "haul-data";
}

int runPlay(const std::filesystem::path& assets, const std::filesystem::path& dataDir, bool devTools,
            const std::string& firstScene, LogSink* log, bool demoAds) {
    DesktopOptions options;
    options.assetDir = assets;
    options.dataDir = dataDir;
    options.devTools = devTools;
    options.firstScene = firstScene;
    options.log = log;
    options.demoAds = demoAds;
    if (const char* script = std::getenv("HAUL_PLAY_SCRIPT"); script && *script) options.script = script;
    DesktopGame game(std::move(options));
    return game.run();
}

}  // namespace haul
