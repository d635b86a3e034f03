/*
 * Runs the game without a window or sound device: opened URLs, audio calls and captured
 * screenshots become entries in the engine's recorder. A screenshot is painted in software by
 * walking the object tree from its roots onto a Canvas, which is then written as a PNG. Only
 * panels, images and buttons are painted, as flat rectangles.
 */
#include "runtime/HeadlessApp.h"

#include <functional>

#include "platform/Widgets.h"
#include "runtime/Canvas.h"
#include "runtime/Engine.h"

namespace haul {

HeadlessApp::HeadlessApp(Engine& engine, std::filesystem::path dataDir)
    : engine_(engine), dataDir_(std::move(dataDir)) {}

void HeadlessApp::openURL(std::string_view url) { engine_.recorder().urls.emplace_back(url); }

void HeadlessApp::play(const AudioSource&, const AudioClip& clip, bool, float) {
    engine_.recorder().audio.push_back("music " + clip.name);
}
void HeadlessApp::stop(const AudioSource&) { engine_.recorder().audio.push_back("stop"); }
void HeadlessApp::oneShot(const AudioSource&, const AudioClip& clip, float) {
    engine_.recorder().audio.push_back("oneshot " + clip.name);
}

Canvas HeadlessApp::render(int factor) const {
    // A factor of 0 or less counts as 1. With 2, a rectangle at x 10, 50 wide, lands at x 20, 100
    // wide.
    factor = std::max(1, factor);
    Canvas canvas(width * factor, height * factor, {0.12f, 0.14f, 0.18f, 1});
    std::function<void(GameObject&)> draw = [&](GameObject& o) {
        // An inactive object hides its whole subtree.
        if (!o.activeSelf()) return;
        if (auto* rt = o.GetComponent<RectTransform>()) {
            Rect r{rt->rect.x * factor, rt->rect.y * factor, rt->rect.w * factor, rt->rect.h * factor};
            canvas.fillRect(r, rt->color);
            if (auto* img = o.GetComponent<Image>()) {
                Rect f = r;
                // The image fills from the left whatever its fillMethod: 200 wide at 0.25 paints
                // 50.
                f.w *= img->fillAmount;
                canvas.fillRect(f, img->color);
            }
            if (auto* b = o.GetComponent<Button>())
                canvas.fillRect(r, b->interactable ? Color{0.9f, 0.9f, 0.9f, 0.35f} : Color{0.3f, 0.3f, 0.3f, 0.35f});
        }
        // Children come after their parent, so they paint over it.
        for (GameObject* c : o.children()) draw(*c);
    };
    for (GameObject* r : engine_.roots()) draw(*r);
    return canvas;
}

void HeadlessApp::captureScreenshot(std::string_view fileName, int superSize) {
    std::filesystem::path name(fileName);
    std::filesystem::path file = name.is_absolute() ? name : dataDir_ / "screenshots" / name;
    try {
        std::filesystem::create_directories(file.parent_path());
        render(superSize).writePng(file);
        // Reached only once the file is written; a failure leaves an error line instead.
        engine_.recorder().screenshots.push_back(name.string());
    } catch (const std::exception& e) {
        engine_.logError(std::string("screen capture failed: ") + e.what());
    }
}

}  // namespace haul
