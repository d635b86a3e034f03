// The developer camera part: inactive unless the developer tools are on; the demo text box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DeviceFixture.h"
#include "device/DemoScript.h"
#include "device/ScreenShotScript.h"
#include "platform/Widgets.h"

namespace haul::test {
namespace {

class DevToolsTest : public DeviceFixture {
protected:
    // The base SetUp must come first, since it empties and recreates dir_. The shipped camera part
    // is then copied in, so that the include in scene S finds it under the test's own scenes
    // folder.
    void SetUp() override {
        DeviceFixture::SetUp();
        std::filesystem::create_directories(dir_ / "scenes" / "parts");
        std::filesystem::copy_file(std::filesystem::path(HAUL_SOURCE_DIR) / "assets/scenes/parts/DevCamera.json",
                                   dir_ / "scenes/parts/DevCamera.json");
        std::ofstream(dir_ / "scenes/S.json") << R"({ "objects": [ { "include": "parts/DevCamera.json" } ] })";
    }
};

TEST_F(DevToolsTest, TheCameraIsActiveOnlyWithTheDeveloperToolsOn) {
    // The gate is set before the scene is loaded in both passes. With the tools off the object
    // still exists and is found by its path, but it is inactive and FindObjectOfType does not
    // return its component.
    for (bool on : {false, true}) {
        DevToolsGate::setEnabled(on);
        engine_->loadSceneNow("S");
        GameObject* camera = engine_->findByPath("DevTools/DevCamera");
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->activeSelf(), on);
        EXPECT_EQ(FindObjectOfType<ScreenShotScript>() != nullptr, on);
    }
}

TEST_F(DevToolsTest, WithTheToolsOffThePausedTimeScaleIsLeftAlone) {
    engine_->loadSceneNow("S");
    engine_->setTimeScale(0.001f);
    frames(60, 0.05);
    EXPECT_FLOAT_EQ(engine_->timeScale(), 0.001f);
    DevToolsGate::setEnabled(true);
    engine_->loadSceneNow("S");
    engine_->setTimeScale(0.01f);
    // 60 frames of 0.05 s are 3 s of real time, which at scale 0.01 is 0.03 s of game time: enough
    // for one 0.02 s physics step, in which the tool puts the scale back to 1.
    frames(60, 0.05);
    EXPECT_FLOAT_EQ(engine_->timeScale(), 1) << "the tool's physics step sets 1";
}

// Keeps the arguments of the latest TextArea call in place of drawing, so a test must look at them
// before the next OnGUI.
struct RecordingGui : Gui {
    void TextArea(Rect r, const std::string& text, const std::string& style) override {
        rect = r;
        shown = text;
        styleName = style;
    }
    Rect rect;
    std::string shown, styleName;
};

TEST_F(DevToolsTest, TheDemoDrawsClickHereCentredNearTheTop) {
    auto& demo = engine_->createObject("Demo")->AddComponent<DemoScript>();
    RecordingGui gui;
    // The odd width pins the integer division: 1001 / 2 is 500, so the box starts at x 400 and not
    // 400.5. At 1280 it starts at 540.
    for (int width : {1280, 1001}) {
        app_->width = width;
        demo.guiSkin = "Dev";
        demo.OnGUI(gui);
        EXPECT_EQ(gui.shown, "Click Here");
        EXPECT_EQ(gui.rect, (Rect{float(width / 2 - 100), 50, 200, 30}));
        EXPECT_EQ(gui.styleName, "Dev.textArea");
    }
}

}  // namespace
}  // namespace haul::test
