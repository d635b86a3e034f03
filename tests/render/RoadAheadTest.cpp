// The HUD never covers the road ahead. The driving camera keeps the vehicle and the next turn
// or goal inside the middle of the screen (VehicleCamera: 0.45 of a 16:9 screen's height either
// side of the centre, 0.30 above it, 0.26 below it); the road between them, as wide as a street
// at the widest zoom (a tenth of that height either side of its line), lies inside that part
// grown by a tenth of the height. Everything the HUD draws while the vehicle drives (the touch
// controls included, the damage notice shown) lies outside it, at 16:9, at 4:3 (the world as
// wide as 16:9, more of it ahead) and at 21:9; the engine start and the mission, shown until
// the engine runs, lie outside it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Prefs.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/render/SceneRenderer.h"
#include "runtime/render/ScreenLayout.h"
#include "support/HeadlessGame.h"

using namespace haul;

namespace {

/// Where the road ahead can be on a screen of this size, in pixels.
Rect roadAhead(int w, int h) {
    const float H = std::min(float(h), float(w) * 9 / 16), margin = 0.10f * H;
    const float x0 = float(w) / 2 - 0.45f * H - margin, x1 = float(w) / 2 + 0.45f * H + margin;
    const float y0 = float(h) / 2 - 0.30f * H - margin, y1 = float(h) / 2 + 0.26f * H + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

bool under(const GameObject& o, const char* path) {
    const std::string p = o.path();
    return p.rfind(path, 0) == 0;
}

class RoadAhead : public ::testing::Test {
protected:
    /// What of the HUD and the driving controls the last drawing put inside the road ahead.
    std::string covering(int w, int h) {
        Canvas c(w, h);
        renderer_.render(engine_, c);
        const Rect zone = roadAhead(w, h);
        std::string found;
        for (const DrawItem& item : renderer_.items()) {
            const GameObject* o = item.object.get();
            if (!o || !(under(*o, "Canvas/HUD/") || under(*o, "Canvas/DriveControls/"))) continue;
            const Rect r = renderer_.layout().toPixels(item.rect);
            if (overlaps(r, zone) && found.find(o->path()) == std::string::npos) found += " " + o->path();
        }
        return found;
    }

    HeadlessGame game_{"haul-road-ahead"};
    Engine& engine_ = game_.engine();
    SceneRenderer& renderer_ = SceneRenderer::forAssets(kShippedAssets);
};

TEST_F(RoadAhead, TheHudKeepsOutOfIt) {
    Prefs::SetInt("ChallangeMode", 1);
    engine_.loadSceneNow("GamePlay");
    for (int i = 0; i < 3; ++i) engine_.runFrame(1.0 / 60);
    const int sizes[][2] = {{1280, 720}, {800, 480}, {1024, 768}, {2560, 1080}, {3840, 2160}};
    ASSERT_TRUE(engine_.findByPath("Canvas/HUD/EngineStartButton")->activeInHierarchy());
    for (auto [w, h] : sizes) EXPECT_EQ(covering(w, h), "") << "before the start, at " << w << "x" << h;

    engine_.findByPath("Canvas/HUD/EngineStartButton")->GetComponent<Button>()->click();
    engine_.setActive(*engine_.findByPath("Canvas/HUD/DamagesText"), true);
    for (int i = 0; i < 2; ++i) engine_.runFrame(1.0 / 60);
    ASSERT_FALSE(engine_.findByPath("Canvas/HUD/EngineStartButton")->activeInHierarchy()) << "gone once started";
    for (auto [w, h] : sizes) EXPECT_EQ(covering(w, h), "") << "driving, at " << w << "x" << h;
}

}  // namespace
