/*
 * Answers the game's requests to the outside world without a window: links and sound calls become
 * text entries passed to record(), and nothing is opened or played. Pictures are drawn on demand,
 * when captureScreenshot() takes a canvas from render(), writes it as a PNG and only then records
 * its name. A failed capture goes to the engine's error log instead of reaching the caller.
 */
#include "host/headless/HeadlessApp.h"

#include <algorithm>

#include "platform/Record.h"
#include "platform/Widgets.h"
#include "runtime/render/Canvas.h"
#include "runtime/core/Engine.h"
#include "runtime/render/SceneRenderer.h"

namespace haul {

HeadlessApp::HeadlessApp(Engine& engine, std::filesystem::path dataDir)
    : engine_(engine), dataDir_(std::move(dataDir)) {}

void HeadlessApp::openURL(std::string_view url) { record("urls", std::string(url)); }

void HeadlessApp::play(const AudioSource& source, const AudioClip& clip, bool, float) {
    // The loop flag and the volume leave no trace in the entry, so a looping and a single play
    // read the same.
    if (source.mixGroup.empty()) record("audio", "music " + clip.name);
    else record("sounds", source.mixGroup + " play " + clip.name);
}
void HeadlessApp::stop(const AudioSource& source) {
    if (source.mixGroup.empty()) record("audio", "stop");
    else record("sounds", source.mixGroup + " stop");
}
void HeadlessApp::oneShot(const AudioSource& source, const AudioClip& clip, float) {
    if (source.mixGroup.empty()) record("audio", "oneshot " + clip.name);
    else record("sounds", source.mixGroup + " oneshot " + clip.name);
}

Canvas HeadlessApp::render(int factor) const {
    // A factor of 0 or below draws at plain screen size.
    factor = std::max(1, factor);
    Canvas canvas(width * factor, height * factor);
    RenderOptions options;
    const float k = float(factor);
    // The insets are in screen pixels and must grow with the canvas: at factor 2, a top inset of
    // 40 becomes 80.
    options.safeArea = {safeArea.left * k, safeArea.top * k, safeArea.right * k, safeArea.bottom * k};
    SceneRenderer::forAssets(engine_.config().assetDir).render(engine_, canvas, options);
    return canvas;
}

void HeadlessApp::captureScreenshot(std::string_view fileName, int superSize) {
    std::filesystem::path name(fileName);
    std::filesystem::path file = name.is_absolute() ? name : dataDir_ / "screenshots" / name;
    try {
        std::filesystem::create_directories(file.parent_path());
        // A symbolic link under screenshots/ (a folder, or the file itself) is not followed: a
        // capture stays in the folder the player's captures go to.
        if (!name.is_absolute()) {
            const auto folder = std::filesystem::weakly_canonical(dataDir_ / "screenshots");
            const auto parent = std::filesystem::weakly_canonical(file.parent_path());
            // The folder must be a complete leading part of the parent, compared name by name:
            // screenshots/a passes, while a parent that resolves to screenshots-old differs at the
            // last name and is refused.
            const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), parent.begin(), parent.end());
            if (end != folder.end() || std::filesystem::is_symlink(file))
                throw std::runtime_error(name.string() + " leads out of " + (dataDir_ / "screenshots").string() +
                                         " through a symbolic link");
        }
        render(superSize).writePng(file);
        record("screenshots", name.string());
    } catch (const std::exception& e) { engine_.logError(std::string("screen capture failed: ") + e.what()); }
}

}  // namespace haul
