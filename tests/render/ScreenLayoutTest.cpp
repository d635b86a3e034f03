// Screens of any shape: anchor names, where an anchor places a widget on a wide and on a tall
// screen, what a widget without one follows, and the shipped screens drawn at 4:3, 21:9 and
// 4K: the picture filled edge to edge, every widget inside it and no button over another, a
// backdrop not squeezed, no picture of any scene drawn at another shape than its own; a
// portrait screen asks to turn the device. tests/scenarios/render/screen_layout.sim reads the
// same layouts through the runner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Prefs.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/render/ScreenLayout.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

using namespace haul;

namespace {

using Side = Anchor::Side;

TEST(AnchorNames, ReadAsVerticalThenHorizontal) {
    struct Case {
        const char* text;
        Side y, x;
    } cases[] = {
        {"top-left", Side::Near, Side::Near},        {"top", Side::Near, Side::Centre},
        {"bottom-right", Side::Far, Side::Far},      {"left", Side::Centre, Side::Near},
        {"right", Side::Centre, Side::Far},          {"center", Side::Centre, Side::Centre},
        {"stretch", Side::Stretch, Side::Stretch},   {"top-stretch", Side::Near, Side::Stretch},
        {"stretch-left", Side::Stretch, Side::Near}, {"center-stretch", Side::Centre, Side::Stretch},
    };
    for (const Case& c : cases) {
        Anchor a;
        ASSERT_TRUE(Anchor::parse(c.text, a)) << c.text;
        EXPECT_TRUE(a.set);
        EXPECT_EQ(a.y, c.y) << c.text;
        EXPECT_EQ(a.x, c.x) << c.text;
        Anchor again;
        ASSERT_TRUE(Anchor::parse(a.name(), again)) << a.name();
        EXPECT_EQ(again, a) << c.text << " written as " << a.name();
    }
    for (const char* bad : {"", "middle", "left-top", "top-top", "top-", "-left", "Top", "top-left-right"}) {
        Anchor a;
        EXPECT_FALSE(Anchor::parse(bad, a)) << bad;
    }
}

TEST(AnchorNames, AnUnknownOneInASceneFileIsRefusedByName) {
    TempDir dir("haul-anchor");
    std::filesystem::create_directories(dir.path() / "scenes");
    std::ofstream(dir.path() / "scenes" / "S.json") << R"({ "objects": [ { "name": "Panel", "components": [
        {"type": "RectTransform", "rect": [0, 0, 10, 10], "anchor": "sideways"} ] } ] })";
    Engine engine(EngineConfig{dir.path(), dir.path(), {}});
    try {
        engine.loadSceneNow("S");
        FAIL() << "loaded";
    } catch (const SceneError& e) {
        const std::string what = e.what();
        for (const char* part : {"S.json", "Panel", "anchor", "'sideways'"})
            EXPECT_NE(what.find(part), std::string::npos) << part << " not in: " << what;
    }
}

Anchor anchor(const char* name) {
    Anchor a;
    Anchor::parse(name, a);
    return a;
}

TEST(ScreenLayout, PlacesByAnchorOnWideAndTallScreens) {
    const Rect pause{1200, 12, 64, 48};
    struct Case {
        int w, h;
        const char* anchor;
        Rect pixels;
    } cases[] = {
        // 1280 x 720: every anchor leaves the rectangle where it is.
        {1280, 720, "top-right", {1200, 12, 64, 48}},
        {1280, 720, "stretch", {1200, 12, 64, 48}},
        // 2560 x 1080 (scale 1.5, the canvas centred with 320 px beside it on each side).
        {2560, 1080, "center", {320 + 1800, 18, 96, 72}},
        {2560, 1080, "top-right", {2120 + 320, 18, 96, 72}},
        {2560, 1080, "top-left", {2120 - 320, 18, 96, 72}},
        {2560, 1080, "top-stretch", {2120 - 320, 18, 96 + 640, 72}},
        // 1024 x 768 (scale 0.8, 96 px above and below the canvas).
        {1024, 768, "center", {960, 96 + 9.6f, 51.2f, 38.4f}},
        {1024, 768, "top", {960, 9.6f, 51.2f, 38.4f}},
        {1024, 768, "bottom-right", {960, 192 + 9.6f, 51.2f, 38.4f}},
        {1024, 768, "stretch-left", {960, 9.6f, 51.2f, 38.4f + 192}},
    };
    for (const Case& c : cases) {
        const ScreenLayout layout(c.w, c.h);
        Rect r = layout.toPixels(layout.place(pause, anchor(c.anchor)));
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.anchor);
        EXPECT_NEAR(r.x, c.pixels.x, 0.01f);
        EXPECT_NEAR(r.y, c.pixels.y, 0.01f);
        EXPECT_NEAR(r.w, c.pixels.w, 0.01f);
        EXPECT_NEAR(r.h, c.pixels.h, 0.01f);
    }
    EXPECT_TRUE(ScreenLayout(720, 1280).portrait());
    EXPECT_FALSE(ScreenLayout(1024, 768).portrait());
}

TEST(ScreenLayout, KeepsToTheSafeAreaWithTheBackdropsToTheEdges) {
    // A 19.5:9 phone in landscape, a notch on each side and a home bar below: the canvas fits
    // the 2058 x 1017 safe area (scale 1.4125), the corners keep to its edges.
    const ScreenLayout phone(2340, 1080, {141, 0, 141, 63});
    EXPECT_NEAR(phone.scale, 1017.0f / 720, 1e-4f);
    const Rect pause = phone.toPixels(phone.place({1200, 12, 64, 48}, anchor("top-right")));
    EXPECT_NEAR(pause.x + pause.w, 2340 - 141 - 16 * phone.scale, 0.01f) << "16 units from the safe edge";
    const Rect pedal = phone.toPixels(phone.place({16, 570, 130, 130}, anchor("bottom-left")));
    EXPECT_NEAR(pedal.x, 141 + 16 * phone.scale, 0.01f);
    EXPECT_NEAR(pedal.y + pedal.h, 1080 - 63 - 20 * phone.scale, 0.01f);
    const Rect backdrop = phone.toPixels({0, 0, 1280, 720});
    EXPECT_EQ(backdrop.x, 0);
    EXPECT_EQ(backdrop.y, 0);
    EXPECT_NEAR(backdrop.w, 2340, 0.01f);
    EXPECT_NEAR(backdrop.h, 1080, 0.01f);
    // The safe area in units (toPixels would stretch a rectangle this large to the screen).
    const Rect safe = phone.safeArea();
    EXPECT_NEAR(phone.originX + safe.x * phone.scale, 141, 0.01f);
    EXPECT_NEAR(phone.originX + (safe.x + safe.w) * phone.scale, 2199, 0.01f);
    EXPECT_NEAR(phone.originY + (safe.y + safe.h) * phone.scale, 1017, 0.01f);
    // No insets: the screen is the safe area.
    const ScreenLayout desk(2340, 1080);
    EXPECT_EQ(desk.safeArea().x, desk.visible().x);
    EXPECT_EQ(desk.safeArea().w, desk.visible().w);
    EXPECT_NEAR(desk.toPixels(desk.place({1200, 12, 64, 48}, anchor("top-right"))).x, 2340 - 80 * 1.5f, 0.01f);
    // Insets past reason are cut to leave half of the screen; negative and not-a-number ones are none.
    const ScreenLayout cut(1000, 600, {800, -5, 800, std::nanf("")});
    EXPECT_NEAR(cut.safe.left, 250, 0.01f);
    EXPECT_NEAR(cut.safe.right, 250, 0.01f);
    EXPECT_EQ(cut.safe.top, 0);
    EXPECT_EQ(cut.safe.bottom, 0);
}

TEST(ScreenLayout, AWidgetWithoutAnchorFollowsItsParent) {
    const Anchor none, topRight = anchor("top-right"), stretch = anchor("stretch"), topStretch = anchor("top-stretch");
    // As large as the canvas: stretched, whatever its parent does.
    auto same = [](Anchor a, Anchor b) { return a.x == b.x && a.y == b.y; };
    EXPECT_TRUE(same(ScreenLayout::effective(none, {0, 0, 1280, 720}, topRight), stretch));
    // Inside a corner panel: the panel's corner.
    Anchor a = ScreenLayout::effective(none, {10, 10, 5, 5}, topRight);
    EXPECT_EQ(a.x, Side::Far);
    EXPECT_EQ(a.y, Side::Near);
    // Inside a stretched parent: its centre on the stretched axis.
    a = ScreenLayout::effective(none, {10, 10, 5, 5}, topStretch);
    EXPECT_EQ(a.x, Side::Centre);
    EXPECT_EQ(a.y, Side::Near);
    // Its own wins.
    EXPECT_TRUE(same(ScreenLayout::effective(topRight, {0, 0, 1280, 720}, stretch), topRight));
}

// ---- the shipped screens

class ShippedScreens : public ::testing::Test {
protected:
    HeadlessGame game_{"haul-screens"};
    Engine& engine_ = game_.engine();
    SceneRenderer& renderer_ = SceneRenderer::forAssets(kShippedAssets);
};

/// Whether one object is the other or holds it.
bool related(const GameObject& a, const GameObject& b) {
    for (const GameObject* p = &a; p; p = p->parent())
        if (p == &b) return true;
    for (const GameObject* p = &b; p; p = p->parent())
        if (p == &a) return true;
    return false;
}

/// Whether two rectangles share more than their edges.
bool overlap(Rect a, Rect b) {
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}

/// Whether a pixel is the renderer's own background (what a bar beside the picture shows).
bool background(std::uint32_t px) { return px == 0x1a1f29ff; }

TEST_F(ShippedScreens, FillThePictureWithEveryWidgetInside) {
    const char* scenes[] = {"MainMenu", "ChallangeLevelSelection", "EasyLevelSelection", "Garage", "GamePlay"};
    const int sizes[][2] = {{1024, 768}, {2560, 1080}, {3840, 2160}};
    Prefs::SetInt("ChallangeMode", 1);  // a level to drive in GamePlay
    for (const char* scene : scenes) {
        engine_.loadSceneNow(scene);
        for (int i = 0; i < 3; ++i) engine_.runFrame(1.0 / 60);
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(w) + "x" + std::to_string(h));
            Canvas c(w, h);
            renderer_.render(engine_, c);
            if (const char* out = std::getenv("HAUL_RENDER_OUT")) {
                std::filesystem::create_directories(out);
                c.writePng(std::filesystem::path(out) /
                           (std::string(scene) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
            }
            // Edge to edge: no column or row along the sides left to the background.
            int bare = 0;
            for (int x = 0; x < w; x += 7) bare += background(c.pixel(x, 0)) + background(c.pixel(x, h - 1));
            for (int y = 0; y < h; y += 7) bare += background(c.pixel(0, y)) + background(c.pixel(w - 1, y));
            EXPECT_EQ(bare, 0);
            const ScreenLayout& layout = renderer_.layout();
            std::vector<const DrawItem*> buttons;
            for (const DrawItem& item : renderer_.items()) {
                if (item.kind != DrawItem::Kind::Button || !item.object.get()) continue;
                Rect r = layout.toPixels(item.rect);
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= w + 0.5f && r.y + r.h <= h + 0.5f)
                    << item.object->path() << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
                buttons.push_back(&item);
            }
            // No button drawn over another (one inside another, as a panel's close, is meant).
            for (std::size_t i = 0; i < buttons.size(); ++i)
                for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                    const GameObject *a = buttons[i]->object.get(), *b = buttons[j]->object.get();
                    if (related(*a, *b)) continue;
                    EXPECT_FALSE(overlap(buttons[i]->rect, buttons[j]->rect)) << a->path() << " and " << b->path();
                }
        }
    }
}

TEST_F(ShippedScreens, NoPictureIsStretched) {
    // Every scene's pictures (those of objects not shown yet too) have the shape of their sprite.
    std::vector<std::string> scenes;
    for (auto& e : std::filesystem::directory_iterator(kShippedAssets / "scenes"))
        if (e.is_regular_file() && e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
    ASSERT_GT(scenes.size(), 10u);
    int seen = 0;
    for (const std::string& scene : scenes) {
        engine_.loadSceneNow(scene);
        std::vector<GameObject*> todo = engine_.roots();
        while (!todo.empty()) {
            GameObject* o = todo.back();
            todo.pop_back();
            for (GameObject* c : o->children()) todo.push_back(c);
            const Image* img = o->GetComponent<Image>();
            const RectTransform* rt = o->GetComponent<RectTransform>();
            const Canvas* picture = img && rt ? renderer_.sprites().find(img->sprite.name) : nullptr;
            if (!picture || rt->rect.h <= 0 || picture->height() == 0) continue;
            ++seen;
            const float drawn = rt->rect.w / rt->rect.h, own = float(picture->width()) / float(picture->height());
            EXPECT_NEAR(drawn / own, 1, 0.03) << scene << ": " << o->path() << " draws " << img->sprite.name << " at "
                                              << rt->rect.w << " x " << rt->rect.h;
        }
    }
    EXPECT_GT(seen, 30);
}

TEST_F(ShippedScreens, APortraitScreenAsksToTurnTheDevice) {
    engine_.loadSceneNow("MainMenu");
    engine_.runFrame(1.0 / 60);
    Canvas c(390, 844);
    renderer_.render(engine_, c);
    EXPECT_TRUE(renderer_.items().empty()) << "nothing of the game takes a press";
    ASSERT_TRUE(renderer_.fonts().available());
    // The text's light ink, in the lower half; the menu's title gold nowhere.
    int light = 0;
    for (int y = c.height() / 2; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) light += (c.pixel(x, y) >> 8) >= 0xe0e0e0;
    EXPECT_GT(light, 100);
}

}  // namespace
