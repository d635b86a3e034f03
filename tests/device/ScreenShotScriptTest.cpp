// The capture tool: captures as real PNG files, one per F release, refused prefixes, the free
// camera's own axes.
#include <gtest/gtest.h>

#include <limits>

#include "DeviceFixture.h"
#include "device/ScreenShotScript.h"
#include "common/PrefsKeys.h"
#include "platform/Prefs.h"
#include "runtime/render/Canvas.h"

namespace haul::test {
namespace {

// These tests drive the capture component through direct calls and simulated input, then compare
// the PNG files, the recorder's lists, the stored counter and the camera's transform. The tool()
// helper attaches the component and runs one frame, in which the stored number is loaded. A test
// that needs a particular starting number must therefore store it before calling tool(). Most
// captures set the multiplier to 1, which keeps the images at screen size.
class ScreenShotScriptTest : public DeviceFixture {
protected:
    ScreenShotScript& tool() {
        GameObject* camera = engine_->createObject("DevCamera");
        auto& t = camera->AddComponent<ScreenShotScript>();
        frames(1);  // started: the number of the last capture is read
        return t;
    }
};

TEST_F(ScreenShotScriptTest, ACaptureIsAPngFourTimesTheScreenInEachDirection) {
    ScreenShotScript& t = tool();
    ASSERT_EQ(t.resolutionX, 4);
    t.TakeScreenShot();
    Canvas image = Canvas::readPng(dir_ / "screenshots" / "Image 1.png");
    // With the default multiplier of 4, the 1280 by 720 screen gives 5120 by 2880 pixels.
    EXPECT_EQ(image.width(), 4 * 1280);
    EXPECT_EQ(image.height(), 4 * 720);
    EXPECT_EQ(recorded_.screenshots, std::vector<std::string>{"Image 1.png"});
}

TEST_F(ScreenShotScriptTest, OneReleaseGivesOneCaptureHoweverManyPhysicsStepsSeeIt) {
    ScreenShotScript& t = tool();
    t.resolutionX = 1;
    engine_->keyDown("f");
    frames(1, 0.1);
    engine_->keyUp("f");
    // The long frame of 0.1 s is what makes several physics steps fall within one release; at a
    // short frame time a duplicate capture could go unnoticed.
    frames(1, 0.1);  // five physics steps and one frame see the release
    EXPECT_EQ(recorded_.screenshots.size(), 1u);
    EXPECT_EQ(keys::get(keys::ImageName), 1);
    frames(3, 0.1);
    EXPECT_EQ(recorded_.screenshots.size(), 1u) << "a release lasts one frame";
}

TEST_F(ScreenShotScriptTest, TheNumberingContinuesFromTheStore) {
    // Stored before tool() starts the component, so the first capture is 41 + 1 = 42.
    keys::set(keys::ImageName, 41);
    ScreenShotScript& t = tool();
    t.resolutionX = 1;
    t.TakeScreenShot();
    EXPECT_EQ(recorded_.screenshots, std::vector<std::string>{"Image 42.png"});
    EXPECT_EQ(Prefs::GetInt("ImageName"), 42);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "screenshots" / "Image 42.png"));
}

// The counter is a 32-bit int and the step never fails: past the largest it comes round to
// the smallest, and every capture is taken.
TEST_F(ScreenShotScriptTest, TheCounterWrapsFromTheLargestIntToTheSmallest) {
    const int largest = std::numeric_limits<int>::max(), smallest = std::numeric_limits<int>::min();
    // Starting one below the largest value puts the wrap between the first and second capture:
    // 2147483647, -2147483648, -2147483647.
    keys::set(keys::ImageName, largest - 1);
    ScreenShotScript& t = tool();
    t.resolutionX = 1;
    for (int i = 0; i < 3; ++i) t.TakeScreenShot();
    EXPECT_EQ(recorded_.screenshots,
              (std::vector<std::string>{"Image 2147483647.png", "Image -2147483648.png", "Image -2147483647.png"}));
    EXPECT_EQ(t.imageName, smallest + 1);
    EXPECT_EQ(Prefs::GetInt("ImageName"), smallest + 1);
    const std::pair<int, int> steps[] = {{0, 1}, {-1, 0}, {largest, smallest}, {smallest, smallest + 1}};
    for (auto [from, to] : steps) EXPECT_EQ(ScreenShotScript::nextImageNumber(from), to) << from;
}

TEST_F(ScreenShotScriptTest, APrefixThatWouldLeaveTheScreenshotsFolderIsRefused) {
    ScreenShotScript& t = tool();
    t.resolutionX = 1;
    // The last entry gives its length explicitly, because a string built from the literal alone
    // would end before the zero byte and be an ordinary prefix.
    const std::string refused[] = {
        "../Image ", "..", "a..b", "shots/Image ", "/tmp/Image ", "shots\\Image ", std::string("Image\0", 6)};
    for (const std::string& prefix : refused) {
        t.ImagePrefix = prefix;
        recorded_.log.clear();
        t.TakeScreenShot();
        EXPECT_TRUE(t.inScreenShot) << "the next frame still resumes time";
        EXPECT_EQ(recorded_.log.back(),
                  "Screen shot refused: the image prefix '" + prefix + "' must not hold a path separator or '..'");
    }
    EXPECT_TRUE(recorded_.screenshots.empty());
    // A refusal uses up no number, so the first accepted prefix below starts at 1.
    EXPECT_EQ(t.imageName, 0);
    EXPECT_FALSE(Prefs::HasKey("ImageName"));
    // A refused capture doesn't even create the folder.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "screenshots"));
    EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "Image 1.png"));

    // One counter serves all prefixes, so the numbers run 1 to 4 while the prefix changes. A
    // single dot is accepted; only two in a row are refused.
    for (const char* prefix : {"", "Image ", "shot.v2 ", "Level-3_"}) {
        t.ImagePrefix = prefix;
        t.TakeScreenShot();
    }
    EXPECT_EQ(recorded_.screenshots,
              (std::vector<std::string>{"1.png", "Image 2.png", "shot.v2 3.png", "Level-3_4.png"}));
}

TEST_F(ScreenShotScriptTest, TheFreeCameraFliesAlongItsOwnAxes) {
    ScreenShotScript& t = tool();
    t.AllowMovement = true;
    t.axes = ScreenShotScript::RotationAxes::MouseX;
    // The axis value 6 turns the camera 90 degrees, that is 15 degrees per unit. The axis goes
    // back to 0 after its frame, or the next frames would keep turning.
    Transform& camera = t.transform();
    // Turned 90 degrees right: forward is +x, right is -z.
    engine_->input().axes["Mouse X"] = 6;
    frames(1, 0.05);
    engine_->input().axes["Mouse X"] = 0;
    ASSERT_FLOAT_EQ(camera.localEulerAngles().y, 90);
    engine_->keyDown("w");
    // Two frames of 0.05 s at 20 units per second move 2 units along +x; the single frame with D
    // held then moves 1 unit along -z.
    frames(2, 0.05);  // 20 units per second
    engine_->keyUp("w");
    engine_->keyDown("d");
    frames(1, 0.05);
    engine_->keyUp("d");
    EXPECT_NEAR(camera.localPosition().x, 2, 1e-5);
    EXPECT_NEAR(camera.localPosition().y, 0, 1e-5);
    EXPECT_NEAR(camera.localPosition().z, -1, 1e-5);

    // Pitched 60 degrees up (rotationY 60): the zoom moves up and forward.
    t.axes = ScreenShotScript::RotationAxes::MouseXAndY;
    // Again 15 degrees per unit: 4 gives 60. Looking up is a negative x angle, hence -60 below.
    engine_->input().axes["Mouse Y"] = 4;
    frames(1, 0.05);
    engine_->input().axes["Mouse Y"] = 0;
    ASSERT_FLOAT_EQ(camera.localEulerAngles().x, -60);
    // The zoom is measured from here, since the flight above has already moved the camera. The yaw
    // is still 90 degrees, so the forward share of the zoom falls on x and none on z.
    Vec3 before = camera.localPosition();
    engine_->input().axes["Mouse ScrollWheel"] = 1;
    frames(1, 0.05);
    EXPECT_NEAR(camera.localPosition().x - before.x, 5, 1e-4);         // 10 * cos 60
    EXPECT_NEAR(camera.localPosition().y - before.y, 8.660254, 1e-4);  // 10 * sin 60
    EXPECT_NEAR(camera.localPosition().z - before.z, 0, 1e-4);
}

}  // namespace
}  // namespace haul::test
