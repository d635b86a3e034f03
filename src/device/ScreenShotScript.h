#pragma once
// A capture tool for a camera, driven by keyboard and mouse:
//   F  a numbered PNG screenshot ("Image 1.png", ...; the number survives restarts in Prefs);
//   I / O  start / stop recording: a screenshot each 1 / VideoRecordingFPS seconds of game
//      time, time frozen (time scale 0) for each capture so the capture costs no game time;
//   P  pause (time scale 0) and resume;
//   with AllowMovement, a free camera: w/s/a/d fly, the mouse turns, the scroll wheel zooms.
// F, I and O are seen as released keys; F is polled both per frame and per physics step, and
// one release gives one capture.
//
// While not recording, every physics step sets the time scale back to 1, so the tool must only
// run where nothing else owns the time scale (see DevToolsGate).
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class ScreenShotScript : public Component {
public:
    /// Which mouse axes turn the camera.
    enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    /// Start of every capture's file name; a plain name (no path separator, no "..").
    std::string ImagePrefix = "Image ";
    /// Number of the last capture; read from Prefs at start.
    int imageName = 0;
    /// Size factor of a capture: the image is this many times the screen's width and height.
    int resolutionX = 4;
    /// Game time accumulated since the last recorded frame, seconds.
    float CurrentTime = 0;
    bool TakingScreenShots = false;
    /// Recorded frames per second of game time.
    float VideoRecordingFPS = 12;
    bool StartRecording = false;
    /// A capture was taken and time is to be resumed in the next frame step.
    bool inScreenShot = false;
    /// The game was paused with the pause key.
    bool paused = false;
    /// The free camera is active.
    bool AllowMovement = false;
    RotationAxes axes = RotationAxes::MouseXAndY;
    /// Degrees per unit of the "Mouse X" / "Mouse Y" axis.
    float sensitivityX = 15;
    float sensitivityY = 15;
    /// Declared bounds of the horizontal turn, degrees; the horizontal turn is not clamped.
    float minimumX = -360;
    float maximumX = 360;
    /// Limits of the vertical turn, degrees.
    float minimumY = -60;
    float maximumY = 60;
    /// Accumulated vertical turn, degrees.
    float rotationY = 0;
    /// Free-camera speed, scene units per second of scaled time.
    float MoveSpeed = 20;
    /// Accumulated scroll, within -MaxZoom to MaxZoom.
    float ZoomAmount = 0;
    float MaxZoom = 100000000;
    /// Distance moved per unit of scroll, scene units.
    float ZoomSpeed = 10;
    bool LockCurser = false;

    /// Started: imageName from the stored number of the last capture.
    void Start() override;
    /// Each physics step: cursor lock, F capture, I and O start and stop recording, and the
    /// time scale back to 1 while not recording.
    void FixedUpdate() override;
    /// Each frame: free camera, F capture, P pause, the recording clock, time resumed after a
    /// capture.
    void Update() override;

    /// Writes the next numbered capture, ImagePrefix + number + ".png", at resolutionX times
    /// the screen size. Also called by name as a delayed call while recording.
    void TakeScreenShot();
    /// The number after `number`: the 32-bit counter comes round from the largest int to the
    /// smallest, and the capture goes on.
    static int nextImageNumber(int number);
    /// Flies, turns and zooms the camera from the held keys and the mouse axes.
    void MoveCamera();

    static void registerType(TypeBuilder<ScreenShotScript>& t);

private:
    /// F was released: one capture per release, however often it is polled in the frame.
    void onCaptureKey();

    long long captureKeyFrame_ = -1;  // frame of the last F capture
};

}  // namespace haul
