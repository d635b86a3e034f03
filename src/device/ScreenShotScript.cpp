/*
 * Turns key releases into captures, recording and pause, and flies the camera. FixedUpdate derives
 * TakingScreenShots from StartRecording; Update runs the recording clock from it and, when a
 * picture is due, freezes time and asks for TakeScreenShot by name. TakeScreenShot raises
 * inScreenShot, and Update answers that flag by setting the time scale back to 1. The image number
 * is read from the preferences at start and written back at each capture, so numbering carries on.
 */
#include "device/ScreenShotScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "common/PrefsKeys.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/View.h"

namespace haul {

namespace {

/// A float as the log writes it: the shortest text that reads back as the same float.
std::string text(float v) {
    // The shortest form of a float, such as -1.1754944e-38, fits well within 32 characters, so the
    // error code is not checked. The text has no terminator; its end is r.ptr.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

/// The object's own right, up and forward axes in its parent's space, from Euler angles in
/// degrees applied z, then x, then y (x pitches the forward axis +z down, y turns it right).
struct OwnAxes {
    Vec3 right, up, forward;
};
// With euler {0, 90, 0} forward comes out as (1, 0, 0) and right as (0, 0, -1); with {90, 0, 0}
// forward is (0, -1, 0), each up to rounding.
OwnAxes ownAxes(Vec3 euler) {
    const double k = std::numbers::pi / 180;
    const double cp = std::cos(euler.x * k), sp = std::sin(euler.x * k);
    const double cy = std::cos(euler.y * k), sy = std::sin(euler.y * k);
    const double cr = std::cos(euler.z * k), sr = std::sin(euler.z * k);
    auto v = [](double x, double y, double z) { return Vec3{float(x), float(y), float(z)}; };
    return {v(cy * cr + sy * sp * sr, cp * sr, -sy * cr + cy * sp * sr),
            v(-cy * sr + sy * sp * cr, cp * cr, sy * sr + cy * sp * cr), v(sy * cp, -sp, cy * cp)};
}

/// A file-name prefix that stays inside the screenshots folder.
bool isPlainName(const std::string& prefix) {
    // The explicit length 3 keeps the null character in the search set, where a plain literal
    // would end before it. Two dots are refused anywhere, so "a..b" fails too, while an empty
    // prefix passes.
    return prefix.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
           prefix.find("..") == std::string::npos;
}

}  // namespace

void ScreenShotScript::Start() { imageName = keys::get(keys::ImageName); }

void ScreenShotScript::FixedUpdate() {
    Cursor::setLocked(LockCurser);
    if (Input::GetKeyUp("f")) onCaptureKey();
    if (Input::GetKeyUp("i")) StartRecording = true;
    // Read after I, so recording stops when both keys are released together. The cancel drops a
    // capture that Update has already asked for, and the branch below sets the frozen time running
    // again.
    if (Input::GetKeyUp("o")) {
        StartRecording = false;
        CancelInvoke("TakeScreenShot");
    }
    if (StartRecording) {
        TakingScreenShots = true;
    } else {
        TakingScreenShots = false;
        Time::setTimeScale(1);
    }
}

void ScreenShotScript::Update() {
    // The free camera is the view while it flies.
    if (auto* view = gameObject().GetComponent<Camera>()) view->setEnabled(AllowMovement);
    if (AllowMovement) MoveCamera();
    if (Input::GetKeyUp("f")) onCaptureKey();
    if (Input::GetKeyUp("p")) {
        if (paused) {
            paused = false;
            Time::setTimeScale(1);
            Debug::Log("Resume");
        } else {
            Debug::Log("Pause");
            paused = true;
            Time::setTimeScale(0);
        }
    }
    if (TakingScreenShots) {
        CurrentTime += Time::deltaTime();
        Debug::Log("Current time" + text(CurrentTime));
        // At 12 pictures a second the limit is about 0.083 s. With frames of 0.02 s the clock
        // passes it at 0.10, on the fifth frame, and restarts from 0 without carrying the surplus.
        // A rate of 0 gives an infinite limit, so no picture is taken.
        if (1.0 / double(VideoRecordingFPS) < double(CurrentTime)) {
            CurrentTime = 0;
            Time::setTimeScale(0);
            Invoke("TakeScreenShot", 0);
        }
    }
    if (inScreenShot) {
        Debug::Log("Out of Screen Shot");
        inScreenShot = false;
        Time::setTimeScale(1);
    }
}

void ScreenShotScript::onCaptureKey() {
    // A release lasts one frame, but the physics steps of that frame see it too.
    if (captureKeyFrame_ == Time::frameCount()) return;
    captureKeyFrame_ = Time::frameCount();
    TakeScreenShot();
}

// For example, 2147483647 is followed by -2147483648, and the file name then carries the minus
// sign.
int ScreenShotScript::nextImageNumber(int number) {
    // In unsigned arithmetic, where the step past the largest int is defined: it comes round
    // to the smallest.
    return int(std::uint32_t(number) + 1u);
}

void ScreenShotScript::TakeScreenShot() {
    // Raised before the prefix is checked, so a refused capture also lets Update restart time.
    // Otherwise a recording would stay frozen at time scale 0.
    inScreenShot = true;
    Debug::Log("Taking Screen Shot");
    if (!isPlainName(ImagePrefix)) {
        Debug::Log("Screen shot refused: the image prefix '" + ImagePrefix +
                   "' must not hold a path separator or '..'");
        return;
    }
    // The number is advanced and stored before the capture, so a capture that fails still uses up
    // its number. From 0 the first file is number 1.
    imageName = nextImageNumber(imageName);
    keys::set(keys::ImageName, imageName);
    Debug::Log("Capturing Screen Shot");
    ScreenCapture::CaptureScreenshot(ImagePrefix + std::to_string(imageName) + ".png", resolutionX);
    Debug::Log("Done Screen Shot Capture");
}

// The flight axes are taken once, before the mouse turn, so this frame flies along its starting
// heading. Flight is scaled by dt and stops while time is frozen, but turning and zooming are not.
// Two keys add up: w and d at speed 20 give about 28.3 units a second diagonally.
void ScreenShotScript::MoveCamera() {
    Transform& t = transform();
    const float dt = Time::deltaTime();
    const OwnAxes own = ownAxes(t.localEulerAngles());
    if (Input::GetKey("w")) t.Translate(own.forward * (MoveSpeed * dt));
    if (Input::GetKey("s")) t.Translate(own.forward * -(MoveSpeed * dt));
    if (Input::GetKey("a")) t.Translate(own.right * -(MoveSpeed * dt));
    if (Input::GetKey("d")) t.Translate(own.right * (MoveSpeed * dt));

    // The pitch is written as 0 - rotationY so that a level camera reads 0, never -0.
    if (axes == RotationAxes::MouseX) {
        t.Rotate({0, Input::GetAxis("Mouse X") * sensitivityX, 0});
    } else if (axes == RotationAxes::MouseY) {
        // From 55, an axis value of 1 at sensitivity 15 gives 70, held to 60 and written as a
        // pitch of -60, which looks up. The clamp requires minimumY not to exceed maximumY.
        rotationY = std::clamp(rotationY + Input::GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
        t.setLocalEulerAngles({0 - rotationY, t.localEulerAngles().y, 0});
    } else {
        float yaw = t.localEulerAngles().y + Input::GetAxis("Mouse X") * sensitivityX;
        rotationY = std::clamp(rotationY + Input::GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
        t.setLocalEulerAngles({0 - rotationY, yaw, 0});
    }

    Debug::Log("Zoom Value " + text(Input::GetAxis("Mouse ScrollWheel")));
    const float s = Input::GetAxis("Mouse ScrollWheel");
    if (s != 0) {
        ZoomAmount = std::clamp(ZoomAmount + s, -MaxZoom, MaxZoom);
        // The step is limited by the room left after this scroll was added. With MaxZoom 1, going
        // from 0.7 by 0.2 gives 0.9 and a step of 0.1; at the limit the step is 0. The forward
        // axis is computed again below because the turn above may have changed it.
        const float step = std::min(std::fabs(s), MaxZoom - std::fabs(ZoomAmount));
        const Vec3 forward = ownAxes(t.localEulerAngles()).forward;
        t.Translate(forward * (step * ZoomSpeed * (s >= 0 ? 1.0f : -1.0f)));
    }
}

void ScreenShotScript::registerType(TypeBuilder<ScreenShotScript>& t) {
    t.field("ImagePrefix", &ScreenShotScript::ImagePrefix)
        .field("imageName", &ScreenShotScript::imageName)
        .field("resolutionX", &ScreenShotScript::resolutionX)
        .field("CurrentTime", &ScreenShotScript::CurrentTime)
        .field("TakingScreenShots", &ScreenShotScript::TakingScreenShots)
        .field("VideoRecordingFPS", &ScreenShotScript::VideoRecordingFPS)
        .field("StartRecording", &ScreenShotScript::StartRecording)
        .field("inScreenShot", &ScreenShotScript::inScreenShot)
        .field("paused", &ScreenShotScript::paused)
        .field("AllowMovement", &ScreenShotScript::AllowMovement)
        .field("axes", &ScreenShotScript::axes)
        .field("sensitivityX", &ScreenShotScript::sensitivityX)
        .field("sensitivityY", &ScreenShotScript::sensitivityY)
        .field("minimumX", &ScreenShotScript::minimumX)
        .field("maximumX", &ScreenShotScript::maximumX)
        .field("minimumY", &ScreenShotScript::minimumY)
        .field("maximumY", &ScreenShotScript::maximumY)
        .field("rotationY", &ScreenShotScript::rotationY)
        .field("MoveSpeed", &ScreenShotScript::MoveSpeed)
        .field("ZoomAmount", &ScreenShotScript::ZoomAmount)
        .field("MaxZoom", &ScreenShotScript::MaxZoom)
        .field("ZoomSpeed", &ScreenShotScript::ZoomSpeed)
        .field("LockCurser", &ScreenShotScript::LockCurser)
        .op("TakeScreenShot", &ScreenShotScript::TakeScreenShot)
        .op("MoveCamera", &ScreenShotScript::MoveCamera);
}
HAUL_REGISTER_COMPONENT(ScreenShotScript)

}  // namespace haul
