// The layer kept between frames: a drawing cut by clips paints what the whole drawing does,
// the places where two frames' lists differ are found (moved, gone, new, recoloured, drawn in
// another order), a kept layer gives the pixels of one painted from nothing, and a scene
// whose camera moves and whose texts change draws the same picture as a renderer that keeps
// nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "runtime/core/Engine.h"
#include "runtime/render/DrawList.h"
#include "runtime/render/KeptLayer.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/render/Spans.h"

using namespace haul;

namespace {

/// A ground that is not one colour, so that a blend shows where it went wrong.
Canvas ground(int w, int h) {
    Canvas c(w, h);
    auto& px = c.rgba();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(x * 3), p[1] = std::uint8_t(y * 5), p[2] = std::uint8_t(x + y), p[3] = 255;
        }
    return c;
}

/// Shapes with edges at every fraction, holes, thin slivers, see-through and opaque inks,
/// pictures, fill masks and text-like masks.
struct Art {
    Canvas picture{7, 5, {0.9f, 0.3f, 0.1f, 0.8f}}, other{7, 5, {0.9f, 0.3f, 0.1f, 0.8f}};
    Mask mask;
    Art() {
        mask.width = 9, mask.height = 6;
        for (int i = 0; i < 54; ++i) mask.alpha.push_back(std::uint8_t(i * 37));
        for (int i = 0; i < 35; ++i) picture.rgba()[std::size_t(i) * 4 + 3] = std::uint8_t(i * 7);
    }
};
const Art& art() {
    static const Art a;
    return a;
}

struct Scene {
    const Canvas* picture = &art().picture;
    float shift = 0;  // moves the second shape
    Color tint{0.2f, 0.6f, 0.9f, 0.7f};
    bool third = true;  // draws the third shape
    bool swapped = false;

    void paint(Painter& p) const {
        p.fillPaths({Painter::ellipsePath({30.3f, 20.7f}, 18.2f, 11.9f),
                     Painter::reversed(Painter::ellipsePath({30, 21}, 6, 5))},
                    {0.1f, 0.8f, 0.3f, 1});
        auto second = [&] {
            p.fillPath({{40.25f + shift, 5.5f}, {70.6f + shift, 12.1f}, {52.3f + shift, 40.9f}}, tint);
        };
        auto rect = [&] { p.fillRect({10.4f, 30.2f, 60.3f, 7.7f}, {1, 1, 0.2f, 0.5f}); };
        if (swapped) rect(), second();
        else second(), rect();
        if (third) p.fillRoundedRect({55.5f, 25.25f, 20, 18}, 5, {0.9f, 0.1f, 0.4f, 1});
        p.line({2, 2}, {77, 46}, 0.7f, {0, 0, 0, 0.9f});
        p.drawImage(*picture, {12.5f, 3.3f, 21, 15}, {1, 1, 1, 0.9f});
        p.fillMasked({60.2f, 2.6f, 14, 12}, {0.3f, 0.3f, 1, 1}, {FillMask::Method::Radial, 0.6f});
        p.drawMask(art().mask, 44, 40, {1, 1, 1, 0.8f});
        p.fillRect({10.2f, 1.6f, 26.3f, 20.1f}, {0.4f, 0.4f, 0.45f, 1});  // an opaque card over the picture
        p.fillRect({12.5f, 6.5f, 9, 9}, {0.9f, 0.9f, 0.2f, 0.6f});
    }
};

constexpr int kW = 80, kH = 48;

DrawList listOf(const Scene& s, Canvas& target) {
    DrawList list;
    Painter p(target);
    p.keepIn(&list);
    s.paint(p);
    return list;
}

}  // namespace

TEST(KeptLayer, ADrawingFromItsListAndCutIntoPiecesPaintsWhatTheWholeDoes) {
    // On an opaque ground and on a see-through one (where blending takes another path).
    for (Color under : {Color{0.2f, 0.2f, 0.25f, 1}, Color{0, 0, 0, 0}}) {
        Scene s;
        Canvas whole(kW, kH, under), pieces(kW, kH, under);
        auto paint = [&s](Painter& p) {
            s.paint(p);
            std::uint32_t seed = 99;
            auto next = [&] { return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24); };
            for (int i = 0; i < 40; ++i)  // slanted edges crossing the cuts everywhere
                p.fillPath({{next() * kW, next() * kH}, {next() * kW, next() * kH}, {next() * kW, next() * kH}},
                           {next(), next(), next(), 0.3f + 0.7f * next()});
        };
        Painter direct(whole);
        paint(direct);
        DrawList list;
        Painter keeping(pieces);
        keeping.keepIn(&list);
        paint(keeping);
        Painter q(pieces);
        // Cuts in every column, and across the rows now and then.
        for (int y = 0, x = 0; y < kH; y += 13, x = 0)
            for (int step = 1; x < kW; x += step, step = step % 3 + 1)
                list.draw(q, {x, y, std::min(kW, x + step), std::min(kH, y + 13)});
        EXPECT_EQ(whole.rgba(), pieces.rgba()) << "under alpha " << under.a;
        // Drawn whole, what the opaque card hides is left out, and no pixel shows it.
        Canvas listed(kW, kH, under);
        Painter l(listed);
        list.draw(l, {0, 0, kW, kH});
        EXPECT_EQ(whole.rgba(), listed.rgba()) << "under alpha " << under.a;
    }
}

TEST(KeptLayer, TheChangesOfAListAreWhereItDiffersFromTheLast) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        bool changes;
    };
    const Case cases[] = {
        {"nothing", [](Scene&) {}, false},
        {"a shape moves", [](Scene& s) { s.shift = 0.5f; }, true},
        {"a colour changes", [](Scene& s) { s.tint.a = 0.6f; }, true},
        {"a shape goes", [](Scene& s) { s.third = false; }, true},
        {"two shapes swap", [](Scene& s) { s.swapped = true; }, true},
        {"another picture", [](Scene& s) { s.picture = &art().other; }, true},
    };
    for (const Case& c : cases) {
        Scene before, after;
        Canvas scratch(kW, kH);
        c.change(after);
        const DrawList a = listOf(before, scratch), b = listOf(after, scratch);
        const std::vector<PixelRect> changed = b.changedSince(a);
        EXPECT_EQ(!changed.empty(), c.changes) << c.what;

        // Whatever it found, a kept layer that saw `before` and then `after` gives the pixels
        // of a layer that only ever saw `after`.
        Canvas kept = ground(kW, kH), fresh = ground(kW, kH);
        KeptLayer k, f;
        Canvas discard = ground(kW, kH);
        k.drawOver(listOf(before, scratch), discard);
        k.drawOver(listOf(after, scratch), kept);
        f.drawOver(listOf(after, scratch), fresh);
        EXPECT_EQ(kept.rgba(), fresh.rgba()) << c.what;
        if (!c.changes) EXPECT_EQ(k.repainted(), 0) << c.what << ": nothing is painted again";
        else EXPECT_LT(k.repainted(), kW * kH) << c.what << ": only a part is painted again";
    }
}

TEST(KeptLayer, ALaidLayerBlendsAsTheCanvasWouldHaveBeenPainted) {
    // Laying a layer of one see-through ink over a ground gives what painting that ink onto
    // the ground gives, give or take the rounding of one blend.
    Canvas layer(4, 1, {0, 0, 0, 0}), painted = ground(4, 1), laid = ground(4, 1);
    const Color ink{0.8f, 0.4f, 0.2f, 0.5f};
    Painter(layer).fillRect({0, 0, 4, 1}, ink);
    Painter(painted).fillRect({0, 0, 4, 1}, ink);
    spans::over(laid.rgba().data(), layer.rgba().data(), 4);
    for (std::size_t i = 0; i < laid.rgba().size(); ++i)
        EXPECT_NEAR(laid.rgba()[i], painted.rgba()[i], 1) << "byte " << i;
    // Nothing where the layer is clear, the layer itself where it is opaque.
    Canvas clear(5, 1, {0, 0, 0, 0}), under = ground(5, 1);
    const auto before = under.rgba();
    spans::over(under.rgba().data(), clear.rgba().data(), 5);
    EXPECT_EQ(under.rgba(), before);
    Canvas solid(5, 1, {0.1f, 0.2f, 0.3f, 1});
    spans::over(under.rgba().data(), solid.rgba().data(), 5);
    EXPECT_EQ(under.rgba(), solid.rgba());
}

namespace {

class KeptScene : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("haul-kept-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directory_symlink(std::filesystem::path(HAUL_SOURCE_DIR) / "assets" / "sprites",
                                                  dir_ / "sprites");
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(KeptScene, AFrameDrawnOnAKeptLayerEqualsOneDrawnFromNothingAsTheCameraMoves) {
    std::string trees;  // houses and trees along the road, as a level has them
    for (int i = 0; i < 24; ++i)
        trees += R"({ "name": "T)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 2 ? 7 : -7) + ", " +
                 std::to_string(i * 3 - 10) + R"(], "components": [ { "type": "MeshRenderer", "look": ")" +
                 (i % 3 ? "tree" : "building") + R"(", "size": [2, 2], "layer": 2 } ] },)";
    std::ofstream(dir_ / "scenes" / "S.json") << R"({ "objects": [
      { "name": "View", "components": [ { "type": "Camera", "viewHeight": 20 } ] },
      { "name": "Ground", "components": [ { "type": "MeshRenderer", "look": "ground", "size": [400, 400] } ] },
      { "name": "Road", "components": [ { "type": "MeshRenderer", "look": "road", "size": [8, 200], "layer": 1 } ] },
      { "name": "House", "position": [9, 4], "components": [ { "type": "MeshRenderer", "look": "building", "size": [6, 5], "layer": 2 } ] },
      )" + trees + R"(
      { "name": "Cone", "position": [2, 7], "components": [ { "type": "MeshRenderer", "look": "cone", "size": [1, 1], "layer": 4 } ] },
      { "name": "Bar", "components": [ { "type": "RectTransform", "rect": [20, 20, 400, 60], "color": [0.1, 0.1, 0.15, 0.8], "sprite": "rounded" } ],
        "children": [ { "name": "Speed", "components": [ { "type": "RectTransform", "rect": [30, 25, 380, 50] },
                                                        { "type": "Text", "text": "0 km/h", "fontSize": 30 } ] } ] },
      { "name": "Pause", "components": [ { "type": "RectTransform", "rect": [1180, 20, 80, 80], "anchor": "top-right", "sprite": "button" },
                                         { "type": "Button" } ] }
    ] })";
    engine_->loadSceneNow("S");
    engine_->runFrame(1.0 / 60);
    SceneRenderer kept(dir_), fresh(dir_);
    Canvas a(640, 360), b(640, 360);
    GameObject* view = engine_->findByPath("View");
    GameObject* speed = engine_->findByPath("Bar/Speed");
    GameObject* cone = engine_->findByPath("Cone");
    ASSERT_TRUE(view && speed && cone);
    // The camera moves for a while, then stands still while a cone rolls across the road.
    for (int frame = 0; frame < 20; ++frame) {
        const float t = float(std::min(frame, 10));
        view->transform().setPosition({0.37f * t, 1.9f * t, 0});
        if (frame >= 10) cone->transform().setPosition({6 - 0.3f * float(frame - 10), 18, 0});
        if (frame % 3 == 0) speed->GetComponent<Text>()->text = std::to_string(frame * 7) + " km/h";
        engine_->runFrame(1.0 / 60);
        kept.render(*engine_, a);
        fresh.forgetKept();
        fresh.render(*engine_, b);
        ASSERT_EQ(a.rgba(), b.rgba()) << "frame " << frame;
        if (frame > 0 && frame % 3 != 0)
            EXPECT_EQ(kept.kept().repainted(), 0) << "frame " << frame << ": nothing over the world changed";
        if (frame >= 12) {
            EXPECT_TRUE(kept.keptBase().keptLast()) << "frame " << frame << ": the world stands still";
            EXPECT_LT(kept.keptBase().repainted(), 640 * 360 / 10) << "frame " << frame << ": only the cone's place";
        } else if (frame > 0 && frame < 10) {
            EXPECT_FALSE(kept.keptBase().keptLast()) << "frame " << frame << ": the world moves all over";
        }
    }
}
