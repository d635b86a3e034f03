// The focus ring moves by where the buttons are drawn, not by where the scene file put them:
// the same screen at 16:9 and at 21:9, where its anchors carry buttons out to the edges and
// one button that sits left of the middle at 16:9 lands right of it at 21:9.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "WindowEvents.h"
#include "runtime/render/Canvas.h"

using namespace haul;

namespace {

class FocusOrder : public playtest::WindowEvents {
protected:
    void SetUp() override {
        auto button = [](const char* name, const char* rect, const char* anchor) {
            return std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "RectTransform", "rect": )" +
                   rect + (*anchor ? std::string(R"(, "anchor": ")") + anchor + "\"" : "") +
                   R"( }, { "type": "Button" } ] })";
        };
        open(R"({ "objects": [ )" + button("Mid", "[590, 320, 100, 120]", "") + "," +
             button("Near", "[520, 320, 60, 80]", "right") + "," + button("Far", "[900, 320, 100, 80]", "") + "," +
             button("Side", "[40, 320, 100, 80]", "left") + "," + button("Top", "[590, 100, 100, 60]", "top") + "," +
             button("Low", "[590, 560, 100, 60]", "bottom") + R"( ] })");
        if (IsSkipped()) return;
        engine_->runFrame(0.1);
    }
    void draw(int w, int h) {
        Canvas canvas(w, h);
        renderer_->render(*engine_, canvas);
        input_->afterDraw();
    }
    void press(SDL_Keycode sym) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
            input_->handle(e);
        }
    }
    std::string focused() {
        GameObject* o = input_->focused();
        return o ? o->name() : "none";
    }
};

struct Move {
    SDL_Keycode key;
    const char* from;
    const char* to;
};

TEST_F(FocusOrder, ArrowsGoToTheNearestButtonThatWay) {
    struct Screen {
        int w, h;
        std::vector<Move> moves;
    } screens[] = {
        // 16:9: the buttons where the scene file put them; Near is left of Mid.
        {1280,
         720,
         {{SDLK_RIGHT, "Mid", "Far"},
          {SDLK_LEFT, "Far", "Mid"},
          {SDLK_LEFT, "Mid", "Near"},
          {SDLK_LEFT, "Near", "Side"},
          {SDLK_LEFT, "Side", "Side"},
          {SDLK_RIGHT, "Side", "Near"},
          {SDLK_UP, "Near", "Top"},
          {SDLK_DOWN, "Top", "Mid"},
          {SDLK_DOWN, "Mid", "Low"},
          {SDLK_DOWN, "Low", "Low"}}},
        // 21:9: Near keeps to the right edge's side, 213 units further right, past Mid; Side
        // goes as far left.
        {2560,
         1080,
         {{SDLK_RIGHT, "Mid", "Near"},
          {SDLK_RIGHT, "Near", "Far"},
          {SDLK_LEFT, "Far", "Near"},
          {SDLK_LEFT, "Near", "Mid"},
          {SDLK_LEFT, "Mid", "Side"},
          {SDLK_RIGHT, "Side", "Mid"},
          {SDLK_UP, "Mid", "Top"},
          {SDLK_DOWN, "Top", "Mid"},
          {SDLK_DOWN, "Mid", "Low"}}},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        draw(s.w, s.h);
        if (focused() == "none") {
            press(SDLK_TAB);
            ASSERT_EQ(focused(), "Mid") << "the ring starts on the largest button";
        }
        for (int i = 0; i < 6 && focused() != "Mid"; ++i) press(SDLK_TAB);
        for (const Move& m : s.moves) {
            ASSERT_EQ(focused(), m.from);
            press(m.key);
            EXPECT_EQ(focused(), m.to) << SDL_GetKeyName(m.key) << " from " << m.from;
        }
        // Tab goes in reading order of the drawn places: Near is after Mid at 21:9 only.
        for (int i = 0; i < 6 && focused() != "Mid"; ++i) press(SDLK_TAB);
        press(SDLK_TAB);
        EXPECT_EQ(focused(), s.w == 1280 ? "Far" : "Near") << "Tab after Mid";
    }
}

}  // namespace
