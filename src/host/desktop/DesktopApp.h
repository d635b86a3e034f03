#pragma once
// Application services of `haul play`: addresses open in the user's browser, quitting ends the
// game loop, captures are drawn by the software renderer into the data directory's
// screenshots/ folder, the time zone is the system's.
#include <filesystem>
#include <string>

#include "platform/Application.h"

namespace haul {

class Engine;

class DesktopApp : public AppServices {
public:
    DesktopApp(Engine& engine, std::filesystem::path dataDir);

    void openURL(std::string_view url) override;
    void quit() override { quitRequested = true; }
    RuntimePlatform platform() const override { return RuntimePlatform::Desktop; }
    std::filesystem::path dataDir() const override { return dataDir_; }
    int screenWidth() const override;
    int screenHeight() const override;
    void captureScreenshot(std::string_view fileName, int superSize) override;

    /// The file a capture of this name goes to: a relative name under screenshots/.
    std::filesystem::path captureFile(std::string_view fileName) const;
    /// The system's IANA time zone name, or "UTC" when it cannot be told.
    static std::string systemTimeZone();

    bool quitRequested = false;

private:
    Engine& engine_;
    std::filesystem::path dataDir_;
};

}  // namespace haul
