// Every popup of the shipped screens is modal: while it shows, a press anywhere on the screen
// reaches only the popup's own controls, never a button of the screen behind it. Checked with
// the window's own hit test on the centre of every button of the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Net.h"
#include "platform/Prefs.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/render/SceneRenderer.h"
#include "sim/HeadlessApp.h"
#include "sim/ScriptedHttpClient.h"

using namespace haul;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HAUL_SOURCE_DIR) / "assets";

struct Popup {
    const char* scene;
    const char* path;
};

bool inside(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

class ModalPopup : public ::testing::TestWithParam<Popup> {
protected:
    void SetUp() override {
        data_ = std::filesystem::temp_directory_path() / ("haul-modal-" + std::to_string(::getpid()));
        engine_ = std::make_unique<Engine>(EngineConfig{kAssets, data_, {}});
        app_ = std::make_unique<HeadlessApp>(*engine_, data_);
        setAppServices(app_.get());
        setAudioDevice(app_.get());
        Network::setClient(&http_);
    }
    void TearDown() override {
        Network::setClient(nullptr);
        setAppServices(nullptr);
        setAudioDevice(nullptr);
        app_.reset();
        engine_.reset();
        std::filesystem::remove_all(data_);
    }
    std::filesystem::path data_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessApp> app_;
    ScriptedHttpClient http_;
};

}  // namespace

TEST_P(ModalPopup, PressesOnTheScreenBehindReachNoButtonOfIt) {
    const Popup p = GetParam();
    Prefs::SetInt("ChallangeMode", 1);
    engine_->loadSceneNow(p.scene);
    engine_->runFrame(1.0 / 60);
    engine_->runFrame(1.0 / 60);
    GameObject* popup = GameObject::Find(p.path);
    ASSERT_NE(popup, nullptr) << p.path;
    popup->SetActive(true);
    engine_->runFrame(1.0 / 60);

    SceneRenderer& renderer = SceneRenderer::forAssets(kAssets);
    renderer.render(*engine_, 1);
    int behind = 0, own = 0;
    for (Component* c : engine_->liveComponents()) {
        auto* b = dynamic_cast<Button*>(c);
        auto* rt = b ? b->gameObject().GetComponent<RectTransform>() : nullptr;
        if (!rt || !b->gameObject().activeInHierarchy()) continue;
        const float x = rt->rect.x + rt->rect.w / 2, y = rt->rect.y + rt->rect.h / 2;
        const DrawItem* hit = renderer.hit(x, y);
        Button* pressed = hit ? SceneRenderer::buttonOf(*hit) : nullptr;
        if (inside(&b->gameObject(), popup)) {
            ++own;
            continue;
        }
        ++behind;
        EXPECT_TRUE(!pressed || inside(&pressed->gameObject(), popup))
            << "a press on " << b->gameObject().path() << " reaches " << pressed->gameObject().path() << " behind " << p.path;
    }
    EXPECT_GT(behind, 0) << "the screen has buttons behind the popup";
    EXPECT_GT(own, 0) << "the popup has controls of its own";
}

INSTANTIATE_TEST_SUITE_P(Screens, ModalPopup,
                         ::testing::Values(Popup{"MainMenu", "/Canvas/SettingsPopUp"}, Popup{"MainMenu", "/Canvas/ExitPanel"},
                                           Popup{"MainMenu", "/Canvas/RewardedVideoDialogue"},
                                           Popup{"GamePlay", "/Canvas/PausePanel"}, Popup{"GamePlay", "/Canvas/ObjectivePanel"},
                                           Popup{"GamePlay", "/Canvas/WatchVideoPanel"},
                                           Popup{"GamePlay", "/Canvas/LevelFailedPanel"},
                                           Popup{"GamePlay", "/Canvas/NextCarPanel"},
                                           Popup{"Garage", "/Canvas/NotEnoughCash"}, Popup{"Garage", "/Canvas/PurchaseSuccess"}),
                         [](const auto& info) {
                             std::string n = std::string(info.param.scene) + info.param.path;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });
