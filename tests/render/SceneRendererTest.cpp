// The widgets as drawn: button looks by state, plain plates for buttons without graphics,
// hit tests (presses on a button's parts reach the button, panels on top block), sliders,
// text alignment, radial fills, sprites, and the text areas of the immediate-mode pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/render/SceneRenderer.h"

using namespace haul;

namespace {

// Gives each test a temporary asset folder, an engine and a renderer, and checks small JSON scenes
// by their pixels. A test passes its objects to load, which writes the scene file, loads it and
// runs one frame; draw then renders at factor 1, so scene coordinates can be used directly as
// pixel coordinates. Tests that look at hits or draw items render first, because those describe
// what was drawn. Several tests change a component between two draws without running a frame, so
// that the images differ by that change alone.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir_ =
            std::filesystem::temp_directory_path() / ("haul-widgets-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // This also creates dir_ itself, which must exist before the link is placed in it.
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directory_symlink(std::filesystem::path(HAUL_SOURCE_DIR) / "assets" / "sprites",
                                                  dir_ / "sprites");
        engine_ = std::make_unique<Engine>(EngineConfig{dir_, dir_, {}});
        renderer_ = std::make_unique<SceneRenderer>(dir_);
    }
    // The renderer and the engine go before the folder they were given. remove_all deletes the
    // sprites link itself and does not follow it, so the real assets stay.
    void TearDown() override {
        renderer_.reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    void load(const std::string& objects) {
        // Takes a comma-separated list of objects without the enclosing brackets. The stream is a
        // temporary, so it is flushed and closed at the end of this statement, before the engine
        // reads the file.
        std::ofstream(dir_ / "scenes" / "S.json") << R"({ "objects": [ )" << objects << " ] }";
        engine_->loadSceneNow("S");
        engine_->runFrame(1.0 / 60);
    }
    Canvas draw(RenderOptions options = {}) { return renderer_->render(*engine_, 1, options); }
    GameObject* at(const char* path) { return engine_->findByPath(path); }

    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SceneRenderer> renderer_;
};

// Pixels are packed as red, green, blue, alpha from the top byte down: shift 24 reads red, 16
// green and 8 blue. For 0xff0000ff, red is 255 and green and blue are 0.
int channel(std::uint32_t px, int shift) { return int((px >> shift) & 0xff); }
int brightness(std::uint32_t px) { return channel(px, 24) + channel(px, 16) + channel(px, 8); }

/// Whether any pixel of the rectangle differs from the one at its top-left corner.
bool inked(const Canvas& c, int x0, int y0, int x1, int y1) {
    // The corner pixel stands for the background, so callers pick a rectangle whose corner should
    // stay empty. An evenly filled rectangle counts as not inked. The right and bottom bounds are
    // exclusive.
    std::uint32_t ground = c.pixel(x0, y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (c.pixel(x, y) != ground) return true;
    return false;
}

// A bare object without a list around it, so that load can wrap it and a test can append more
// objects after a comma.
const char* kButton = R"(
  { "name": "B", "components": [
      { "type": "RectTransform", "rect": [100, 100, 200, 80], "color": [0.2, 0.5, 0.8, 1] },
      { "type": "Button" } ],
    "children": [ { "name": "Label", "components": [
      { "type": "RectTransform", "rect": [100, 100, 200, 80] }, { "type": "Text", "text": "Go" } ] } ] })";

}  // namespace

TEST_F(Widgets, ButtonsLookDifferentWhenHoveredPressedAndDisabled) {
    load(kButton);
    Ref<GameObject> b = at("B");
    std::uint32_t normal = draw().pixel(110, 110);
    // The first pointer entry is the hovered object, the second the pressed one. A press sets both
    // to the button.
    std::uint32_t hover = draw({.pointer = {b, nullptr}}).pixel(110, 110);
    std::uint32_t pressed = draw({.pointer = {b, b}}).pixel(110, 110);
    b->GetComponent<Button>()->interactable = false;
    std::uint32_t disabled = draw().pixel(110, 110);
    EXPECT_GT(brightness(hover), brightness(normal));
    EXPECT_LT(brightness(pressed), brightness(normal));
    EXPECT_NE(disabled, normal);
    EXPECT_NE(disabled, pressed);
    // Greyness is measured as the gap between red and blue. The colour given in the scene, 0.2 red
    // and 0.8 blue, has a gap of about 153 out of 255; the disabled look must narrow whatever gap
    // the normal look shows.
    EXPECT_LT(std::abs(channel(disabled, 24) - channel(disabled, 8)),
              std::abs(channel(normal, 24) - channel(normal, 8)))
        << "a disabled button is greyer";
}

TEST_F(Widgets, AButtonWithoutGraphicsGetsAPlate) {
    load(
        R"({ "name": "B", "components": [ { "type": "RectTransform", "rect": [100, 100, 200, 80] }, { "type": "Button" } ] })");
    Canvas c = draw();
    EXPECT_NE(c.pixel(200, 140), c.pixel(10, 10));
}

TEST_F(Widgets, PressesReachTheButtonThroughItsPartsAndStopAtPanelsOnTop) {
    // Cover spans x from 250 to 350 and so lies over the button's right end, 250 to 300. Clear
    // spans the whole canvas but has no colour.
    load(std::string(kButton) + R"(,
  { "name": "Cover", "components": [ { "type": "RectTransform", "rect": [250, 100, 100, 80], "color": [0, 0, 0, 1] } ] },
  { "name": "Clear", "components": [ { "type": "RectTransform", "rect": [0, 0, 1280, 720] } ] })");
    // An icon inside the button.
    GameObject* icon = engine_->createObject("Glyph", at("B"));
    auto& rt = icon->AddComponent<RectTransform>();
    rt.rect = {110, 110, 30, 30};
    icon->AddComponent<Image>();
    // Nothing has been drawn since loading, and the icon was only just added, so this draw has to
    // come before the hit tests.
    draw();
    Button* button = at("B")->GetComponent<Button>();
    // Returns null both when nothing is hit and when the hit item belongs to no button. That is
    // why the last check asks the renderer directly.
    auto buttonAt = [&](float x, float y) -> Button* {
        const DrawItem* hit = renderer_->hit(x, y);
        return hit ? SceneRenderer::buttonOf(*hit) : nullptr;
    };
    EXPECT_EQ(buttonAt(120, 120), button) << "the icon passes the press to its button";
    EXPECT_EQ(buttonAt(200, 140), button) << "labels do not take presses";
    EXPECT_EQ(buttonAt(280, 140), nullptr) << "the panel drawn over the button takes it";
    EXPECT_EQ(renderer_->hit(600, 600), nullptr) << "a rect without a colour draws nothing and takes nothing";
}

TEST_F(Widgets, SlidersFillTheirShare) {
    load(R"({ "name": "S", "components": [ { "type": "RectTransform", "rect": [100, 300, 400, 20] },
               { "type": "Slider", "minValue": 0, "maxValue": 10, "value": 5 } ] })");
    Canvas c = draw();
    // A value of 5 between 0 and 10 fills half of the 400 pixels, up to x = 300. The samples at
    // 150 and 450 lie well to either side.
    std::uint32_t filled = c.pixel(150, 310), empty = c.pixel(450, 310);
    EXPECT_NE(filled, empty);
    EXPECT_GT(channel(filled, 16), channel(filled, 24)) << "the filled part is green";
}

TEST_F(Widgets, TextsFollowTheirAlignment) {
    load(R"({ "name": "L", "components": [ { "type": "RectTransform", "rect": [0, 400, 600, 60] },
               { "type": "Text", "text": "Hi", "color": [1, 1, 1, 1], "alignment": "left" } ] })");
    Canvas left = draw();
    EXPECT_TRUE(inked(left, 0, 400, 100, 460));
    EXPECT_FALSE(inked(left, 500, 400, 600, 460));
    // Only the alignment changes; the next draw must pick it up without a frame being run.
    at("L")->GetComponent<Text>()->alignment = "right";
    Canvas right = draw();
    EXPECT_FALSE(inked(right, 0, 400, 100, 460));
    EXPECT_TRUE(inked(right, 500, 400, 600, 460));
}

TEST_F(Widgets, LongTextsWrapInsideTheirRect) {
    load(R"({ "name": "L", "components": [ { "type": "RectTransform", "rect": [100, 100, 200, 300] },
               { "type": "Text", "text": "one two three four five six seven eight nine ten", "color": [1, 1, 1, 1] } ] })");
    Canvas c = draw();
    // The strip begins 10 pixels past the rect's right edge at 300 and runs the full height of the
    // canvas. Text running out below the rect would not be caught here.
    EXPECT_FALSE(inked(c, 310, 0, 1280, 720)) << "nothing drawn right of the rect";
    EXPECT_TRUE(inked(c, 100, 100, 300, 400));
}

TEST_F(Widgets, RadialImagesFillClockwiseFromTheTop) {
    load(R"({ "name": "R", "components": [ { "type": "RectTransform", "rect": [100, 100, 200, 200] },
               { "type": "Image", "color": [1, 1, 1, 1], "fillAmount": 0.25, "fillMethod": "radial" } ] })");
    Canvas c = draw();
    // The centre is (200, 200). A quarter turn clockwise from the top covers x above 200 and y
    // below 200, so only the top right sample must be opaque white.
    EXPECT_EQ(c.pixel(250, 150), 0xffffffffu) << "top right";
    EXPECT_NE(c.pixel(150, 250), 0xffffffffu) << "bottom left";
    EXPECT_NE(c.pixel(150, 150), 0xffffffffu) << "top left";
}

TEST_F(Widgets, SpritesAreDrawnAndUnknownOnesAreAPlainShape) {
    load(R"({ "name": "Coin", "components": [ { "type": "RectTransform", "rect": [100, 100, 128, 128] },
               { "type": "Image", "sprite": "coin" } ] },
             { "name": "Odd", "components": [ { "type": "RectTransform", "rect": [400, 100, 100, 100] },
               { "type": "Image", "sprite": "no_such_art", "color": [1, 0, 0, 1] } ] })");
    Canvas c = draw();
    // This is x = 144 on the middle row, 20 pixels left of the coin's centre at (164, 164). The
    // checks use ranges rather than one exact colour, as the artwork may be shaded.
    std::uint32_t gold = c.pixel(110 + 64 - 30, 164);
    EXPECT_GT(channel(gold, 24), 200);
    EXPECT_GT(channel(gold, 16), 120);
    EXPECT_LT(channel(gold, 8), 100);
    // The image's own colour fills the shape when its sprite is not found, and the name is
    // recorded as missing.
    EXPECT_EQ(c.pixel(450, 150), 0xff0000ffu);
    EXPECT_TRUE(renderer_->sprites().missing().contains("no_such_art"));
}

TEST_F(Widgets, TextAreasOfTheImmediateModePassAreDrawnOverTheScene) {
    load(R"({ "name": "Demo", "components": [ { "type": "DemoScript" } ] })");
    Canvas c = draw();
    bool found = false;
    for (const DrawItem& item : renderer_->items())
        if (item.kind == DrawItem::Kind::TextArea) {
            found = true;
            EXPECT_EQ(item.text, "Click Here");
            // The parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(item.rect, (Rect{540, 50, 200, 30}));
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(inked(c, 540, 50, 740, 80));
}

TEST_F(Widgets, InactiveObjectsAndDisabledWidgetsAreNotDrawn) {
    load(
        R"({ "name": "Off", "active": false, "components": [ { "type": "RectTransform", "rect": [0, 0, 100, 100], "color": [1, 1, 1, 1] } ] },
             { "name": "Img", "components": [ { "type": "RectTransform", "rect": [200, 0, 100, 100] },
               { "type": "Image", "enabled": false } ] })");
    Canvas c = draw();
    // The range includes the gap from x = 100 to 200 that neither object covers, so either one
    // being drawn would stand out against it.
    EXPECT_FALSE(inked(c, 0, 0, 300, 100));
    EXPECT_TRUE(renderer_->items().empty());
}

TEST_F(Widgets, OnAScreenOfAnotherShapeTheCanvasFitsCentred) {
    // The blue panel comes first and the red plate is drawn over it, so blue should remain visible
    // only outside the fitted canvas.
    load(
        R"({ "name": "Panel", "components": [ { "type": "RectTransform", "rect": [0, 0, 1280, 720], "color": [0, 0, 1, 1] } ] },
            { "name": "Plate", "components": [ { "type": "RectTransform", "rect": [0, 0, 1279, 719], "color": [1, 0, 0, 1] } ] })");
    // The expected edges follow from the smaller of the two scale factors. For 800x480 that is 800
    // / 1280 = 0.625, giving a height of 450 and bars of 15 above and below. For 1000x480 it is
    // 480 / 720, giving a width of about 853 and bars of about 73 at the sides.
    struct Case {
        int w, h;
        int x0, y0, x1, y1;  // where the canvas lands
    };
    // The plate is a little smaller than the canvas: it is placed with it; the panel as large
    // as the canvas covers the whole screen.
    for (Case c :
         {Case{800, 480, 0, 15, 800, 465}, Case{2560, 1440, 0, 0, 2560, 1440}, Case{1000, 480, 73, 0, 927, 480}}) {
        Canvas canvas(c.w, c.h);
        renderer_->render(*engine_, canvas);
        auto red = [&](int x, int y) {
            return channel(canvas.pixel(x, y), 24) > 200 && channel(canvas.pixel(x, y), 16) < 40;
        };
        EXPECT_TRUE(red(c.x0 + 1, c.y0 + 1)) << c.w << "x" << c.h;
        // The plate is one unit short of the canvas, which is 2 pixels at 2560x1440: it ends at
        // 2558, and the sample at 2556 is still inside it.
        EXPECT_TRUE(red(c.x1 - 4, c.y1 - 4)) << c.w << "x" << c.h;
        auto blue = [&](int x, int y) {
            return channel(canvas.pixel(x, y), 8) > 200 && channel(canvas.pixel(x, y), 24) < 40;
        };
        // Bars exist only where the shape differs from the canvas, so 2560x1440 skips both of
        // these checks.
        if (c.y0 > 1)
            EXPECT_TRUE(blue(c.w / 2, c.y0 - 2))
                << c.w << "x" << c.h << ": above the canvas, only a full-canvas widget";
        if (c.x0 > 1)
            EXPECT_TRUE(blue(c.x0 - 2, c.h / 2))
                << c.w << "x" << c.h << ": left of the canvas, only a full-canvas widget";
    }
}

TEST_F(Widgets, ALockedButtonShowsItsBadgeUntilItOpens) {
    load(
        R"({ "name": "Level", "components": [ { "type": "RectTransform", "rect": [100, 100, 200, 70], "color": [0.2, 0.45, 0.8, 1] },
        { "type": "Button", "interactable": false, "disabledBadge": "lock" } ] })");
    Canvas locked = draw();
    at("Level")->GetComponent<Button>()->interactable = true;
    Canvas open = draw();
    // The badge sits on the button's top right corner.
    EXPECT_TRUE(inked(locked, 280, 82, 300, 100));
    // The sampled area ends just above the button's top edge at y = 100, so the button's own plate
    // cannot make it look inked; only something sticking out above it can.
    EXPECT_FALSE(inked(open, 280, 82, 300, 100));
}
