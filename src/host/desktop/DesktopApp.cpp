// This file embeds JavaScript (EM_JS, EM_ASM), which clang-format would break.
// clang-format off
#include "host/desktop/DesktopApp.h"

#include <date/tz.h>

#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/Record.h"
#include "runtime/core/Engine.h"
#include "runtime/render/SceneRenderer.h"
#include "host/desktop/UrlOpener.h"

namespace haul {

// The zone is looked up once, here, and kept in the inherited timeZone.
DesktopApp::DesktopApp(Engine& engine, std::filesystem::path dataDir) : engine_(engine), dataDir_(std::move(dataDir)) {
    timeZone = systemTimeZone();
}

#ifdef __EMSCRIPTEN__
// The browser's own zone, an IANA name.
EM_JS(char*, haulBrowserTimeZone, (), {
    let zone = "UTC";
    try {
        zone = Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
    } catch (e) {
    }
    const size = lengthBytesUTF8(zone) + 1;
    const memory = _malloc(size);
    stringToUTF8(zone, memory, size);
    return memory;
});
#endif

// The browser build asks JavaScript for the zone's name and looks it up in the zone database;
// other builds ask the date library for the current zone. Both lookups throw on failure, which
// becomes "UTC".
std::string DesktopApp::systemTimeZone() {
#ifdef __EMSCRIPTEN__
    char* zone = haulBrowserTimeZone();
    std::string name(zone);
    // The JavaScript side allocated this text with _malloc, so it is freed here once copied.
    std::free(zone);
    try {
        return std::string(date::locate_zone(name)->name());
    } catch (const std::exception&) {
        return "UTC";
    }
#endif
    try {
        return std::string(date::current_zone()->name());
    } catch (const std::exception&) {
        return "UTC";
    }
}

// The address is recorded before the opener runs, so the record holds it whatever the opener does.
void DesktopApp::openURL(std::string_view url) {
    record("urls", std::string(url));
    sdk::UrlOpener::open(url);
}

// The size is the renderer's fixed canvas, not that of the window.
int DesktopApp::screenWidth() const { return SceneRenderer::kCanvasWidth; }
int DesktopApp::screenHeight() const { return SceneRenderer::kCanvasHeight; }

std::filesystem::path DesktopApp::captureFile(std::string_view fileName) const {
    std::filesystem::path name(fileName);
    return name.is_absolute() ? name : dataDir_ / "screenshots" / name;
}

// A failed capture is logged and does not reach the caller.
void DesktopApp::captureScreenshot(std::string_view fileName, int superSize) {
    std::filesystem::path file = captureFile(fileName);
    try {
        // The name may contain folders of its own, so the file's whole parent path is created.
        std::filesystem::create_directories(file.parent_path());
        // A superSize of 0 or less is drawn at 1.
        SceneRenderer::forAssets(engine_.config().assetDir).render(engine_, std::max(1, superSize)).writePng(file);
        record("screenshots", std::string(fileName));
        std::fprintf(stderr, "haul: screenshot written to %s\n", file.c_str());
    } catch (const std::exception& e) {
        engine_.logError(std::string("screen capture failed: ") + e.what());
    }
}

}  // namespace haul
