#pragma once
// Application services: opening addresses, quitting, the screen, the cursor, capture.
#include <filesystem>
#include <string>
#include <string_view>

namespace haul {

enum class RuntimePlatform { Desktop, Android, Editor };

class Application {
public:
    /// Hands an address to the system's opener (browser or store application).
    static void OpenURL(std::string_view url);
    static void Quit();
    static RuntimePlatform platform();
    static bool isEditor() { return platform() == RuntimePlatform::Editor; }
    static bool isAndroid() { return platform() == RuntimePlatform::Android; }
    /// The user's data directory for this game.
    static std::filesystem::path persistentDataPath();
    /// The device's time zone, an IANA name ("Europe/Berlin").
    static std::string timeZone();
};

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static int width();
    static int height();
    static int sleepTimeout();
    static void setSleepTimeout(int value);
};

class Cursor {
public:
    static bool locked();
    static void setLocked(bool locked);
};

class ScreenCapture {
public:
    /// The largest picture side, in pixels: 8 times the 1280x720 screen.
    static constexpr long kMaxSide = 10240;
    /// Renders the current frame at superSize times the screen size to a PNG file. A relative
    /// name is written under the data directory's screenshots/ folder. A factor below 1 counts
    /// as 1; one that makes a side longer than kMaxSide, or a name holding a NUL or another
    /// control character, writes nothing and logs an error.
    static void CaptureScreenshot(std::string_view fileName, int superSize = 1);
};

/// What the runtime provides behind Application, Screen, Cursor and ScreenCapture.
class AppServices {
public:
    virtual ~AppServices() = default;
    virtual void openURL(std::string_view url) = 0;
    virtual void quit() = 0;
    virtual RuntimePlatform platform() const = 0;
    virtual std::filesystem::path dataDir() const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void captureScreenshot(std::string_view fileName, int superSize) = 0;
    int sleepTimeout = 0;
    bool cursorLocked = false;
    std::string timeZone = "UTC";
};

void setAppServices(AppServices* services);
AppServices* appServices();

}  // namespace haul
