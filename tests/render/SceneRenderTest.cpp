// Every scene file of the build, drawn by the software renderer: the image is not blank and
// each label that is not covered by an opaque panel shows its text (blanking the text changes
// the pixels of its rectangle). Set HAUL_RENDER_OUT to a folder to keep the images.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Net.h"
#include "platform/Physics.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "host/headless/HeadlessApp.h"
#include "host/headless/ScriptedHttpClient.h"
#include "runtime/render/SceneRenderer.h"
#include "support/HeadlessGame.h"

using namespace haul;

namespace {

// Builds one test case per scene name found in the asset folder. Each case loads its scene in a
// headless game, runs two frames and renders a reference image, then copies the renderer's draw
// list. For the labels that should be visible, it empties the text, renders again, counts changed
// pixels inside the label's rectangle and puts the text back. The comparison holds because no
// frame runs between the renders, so the emptied text is the only change the test makes.
const std::filesystem::path& kAssets = kShippedAssets;

// Called while the test suite is being instantiated. The directory iterator promises no order, so
// the names are sorted to keep the case order the same from run to run.
std::vector<std::string> sceneFiles() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(kAssets / "scenes"))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

/// Pixels of the rectangle (canvas units at factor 1) that differ between two images.
int differingPixels(const Canvas& a, const Canvas& b, Rect r) {
    // Clamps the rectangle to the image. The added 1 takes in a partly covered last pixel: x =
    // 10.5 with w = 20 scans columns 10 to 30. A rectangle wholly outside the image gives 0. Both
    // images must have the same size.
    int x0 = std::max(0, int(r.x)), y0 = std::max(0, int(r.y));
    int x1 = std::min(a.width(), int(r.x + r.w + 1)), y1 = std::min(a.height(), int(r.y + r.h + 1));
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

int distinctColours(const Canvas& c) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < c.height(); y += 2)
        for (int x = 0; x < c.width(); x += 2) {
            seen.insert(c.pixel(x, y));
            // Counting stops at 65, so that result means "at least 65". This is plenty for the
            // caller, which only needs more than 8.
            if (seen.size() > 64) return int(seen.size());
        }
    return int(seen.size());
}

// Shared edges count as inside, so a rectangle contains an equal one.
bool contains(Rect outer, Rect inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

/// Whether a panel or image drawn after the label hides all of it.
bool covered(const std::vector<DrawItem>& items, std::size_t label) {
    Rect r = items[label].rect;
    // Only items after the label in the list can hide it. One item must contain the whole
    // rectangle: two panels hiding half each do not count. Items with a sprite are passed over,
    // and so are partly filled images, since the label could still show through or beside them.
    for (std::size_t i = label + 1; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        GameObject* o = it.object.get();
        if (!o || !contains(it.rect, r)) continue;
        if (it.kind == DrawItem::Kind::Panel) {
            auto* rt = o->GetComponent<RectTransform>();
            if (rt->color.a >= 0.99f && rt->sprite.empty()) return true;
        } else if (it.kind == DrawItem::Kind::Image) {
            auto* img = o->GetComponent<Image>();
            if (img->color.a >= 0.99f && img->shownSprite().empty() && img->fillAmount >= 1) return true;
        }
    }
    return false;
}

class SceneRender : public ::testing::TestWithParam<std::string> {
protected:
    HeadlessGame game_{"haul-render-" + GetParam()};
    // Declared after game_ because members are initialised in that order and this pointer comes
    // from it.
    Engine* engine_ = &game_.engine();
};

}  // namespace

TEST_P(SceneRender, IsNotBlankAndShowsEveryVisibleLabel) {
    const std::string& name = GetParam();
    ASSERT_NO_THROW(engine_->loadSceneNow(name));
    // Two frames: Start has run (labels written from saved progress), loads not yet finished.
    engine_->runFrame(1.0 / 60);
    engine_->runFrame(1.0 / 60);

    SceneRenderer& renderer = SceneRenderer::forAssets(kAssets);
    ASSERT_TRUE(renderer.fonts().available()) << "no DejaVu Sans font (assets/fonts or fonts-dejavu-core)";
    // Factor 1 makes one canvas unit one pixel, which differingPixels relies on when it reads item
    // rectangles as pixel ranges.
    Canvas full = renderer.render(*engine_, 1);
    if (const char* out = std::getenv("HAUL_RENDER_OUT")) {
        std::filesystem::create_directories(out);
        full.writePng(std::filesystem::path(out) / (name + ".png"));
    }
    // A copy, since the loop below renders again while it is still walking these items.
    std::vector<DrawItem> items = renderer.items();
    auto live = engine_->liveComponents();
    // A scene with neither draw items nor a mesh renderer is only noted in the output. Any other
    // must show at least 9 colours among the sampled pixels.
    bool drawsAnything = !items.empty() || std::any_of(live.begin(), live.end(), [](Component* c) {
        return dynamic_cast<MeshRenderer*>(c) != nullptr;
    });
    if (drawsAnything) EXPECT_GT(distinctColours(full), 8) << name << " renders (almost) blank";
    else std::cout << "[ note ] " << name << " holds nothing to draw (no widget with a rect, no renderer)\n";

    int labels = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.kind != DrawItem::Kind::Text) continue;
        auto* text = item.object.get() ? item.object->GetComponent<Text>() : nullptr;
        ASSERT_NE(text, nullptr);
        Rect r = item.rect;
        // The comparisons are strict: a label at x = -50 with width 50 ends exactly at 0 and is
        // skipped as off the canvas.
        bool onCanvas =
            r.x < SceneRenderer::kCanvasWidth && r.y < SceneRenderer::kCanvasHeight && r.x + r.w > 0 && r.y + r.h > 0;
        if (!onCanvas || covered(items, i) || text->text.find_first_not_of(" \t\n") == std::string::npos) continue;
        ++labels;
        std::string kept = text->text;
        text->text.clear();
        Canvas without = renderer.render(*engine_, 1);
        // Restored before the next label, so that each comparison differs from the reference by
        // one text only.
        text->text = kept;
        EXPECT_GE(differingPixels(full, without, r), 10)
            << name << ": the label " << item.object->path() << " (\"" << kept << "\") is not drawn legibly";
    }
    RecordProperty("labels", labels);
    for (const std::string& missing : renderer.sprites().missing())
        std::cout << "[ note ] " << name << " names a sprite with no file in assets/sprites: " << missing << "\n";
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneRender, ::testing::ValuesIn(sceneFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so two scenes that differ only in punctuation
                             // would clash. The cast matters because std::isalnum is undefined for
                             // negative char values.
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
