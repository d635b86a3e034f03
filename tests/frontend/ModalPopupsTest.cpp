// Every popup of the shipped screens is modal: while it shows, a press anywhere on the screen
// reaches only the popup's own controls, never a button of the screen behind it. Checked with
// the window's own hit test on the centre of every button of the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Prefs.h"
#include "platform/Widgets.h"
#include "runtime/render/SceneRenderer.h"
#include "support/HeadlessGame.h"

using namespace haul;

namespace {

// Runs one test per scene and popup path: the scene is loaded, the popup forced open and the
// screen drawn, and then the renderer is asked what lies at the centre of each active button.
// Buttons are sorted by whether the popup is among their ancestors.
struct Popup {
    const char* scene;
    const char* path;
};

// Climbs the parent chain from o, so root counts as inside itself and a null o gives false.
bool inside(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

class ModalPopup : public ::testing::TestWithParam<Popup> {
protected:
    HeadlessGame game_{"haul-modal"};
};

}  // namespace

TEST_P(ModalPopup, PressesOnTheScreenBehindReachNoButtonOfIt) {
    const Popup p = GetParam();
    Prefs::SetInt("ChallangeMode", 1);
    game_.engine().loadSceneNow(p.scene);
    // The scene's first frames are over before the popup is forced open, so what they do cannot
    // close it again.
    game_.engine().runFrame(1.0 / 60);
    game_.engine().runFrame(1.0 / 60);
    GameObject* popup = GameObject::Find(p.path);
    ASSERT_NE(popup, nullptr) << p.path;
    popup->SetActive(true);
    game_.engine().runFrame(1.0 / 60);

    SceneRenderer& renderer = SceneRenderer::forAssets(kShippedAssets);
    renderer.render(game_.engine(), 1);
    int behind = 0, own = 0;
    for (Component* c : game_.engine().liveComponents()) {
        auto* b = dynamic_cast<Button*>(c);
        auto* rt = b ? b->gameObject().GetComponent<RectTransform>() : nullptr;
        // rt is also null when the component is no Button, so this one check guards both pointers.
        if (!rt || !b->gameObject().activeInHierarchy()) continue;
        const float x = rt->rect.x + rt->rect.w / 2, y = rt->rect.y + rt->rect.h / 2;
        const DrawItem* hit = renderer.hit(x, y);
        Button* pressed = hit ? SceneRenderer::buttonOf(*hit) : nullptr;
        if (inside(&b->gameObject(), popup)) {
            ++own;
            continue;
        }
        ++behind;
        // A press that hits nothing passes too. The message reads pressed only on failure, when it
        // cannot be null.
        EXPECT_TRUE(!pressed || inside(&pressed->gameObject(), popup))
            << "a press on " << b->gameObject().path() << " reaches " << pressed->gameObject().path() << " behind "
            << p.path;
    }
    // Without both counts the test would pass on a screen where the loop compared nothing.
    EXPECT_GT(behind, 0) << "the screen has buttons behind the popup";
    EXPECT_GT(own, 0) << "the popup has controls of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ModalPopup,
    ::testing::Values(Popup{"MainMenu", "/Canvas/SettingsPopUp"}, Popup{"MainMenu", "/Canvas/ExitPanel"},
                      Popup{"MainMenu", "/Canvas/RewardedVideoDialogue"}, Popup{"GamePlay", "/Canvas/PausePanel"},
                      Popup{"GamePlay", "/Canvas/ObjectivePanel"}, Popup{"GamePlay", "/Canvas/WatchVideoPanel"},
                      Popup{"GamePlay", "/Canvas/LevelFailedPanel"}, Popup{"GamePlay", "/Canvas/NextCarPanel"},
                      Popup{"Garage", "/Canvas/NotEnoughCash"}, Popup{"Garage", "/Canvas/PurchaseSuccess"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores: MainMenu with
        // /Canvas/ExitPanel becomes MainMenu_Canvas_ExitPanel.
        std::string n = std::string(info.param.scene) + info.param.path;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });
