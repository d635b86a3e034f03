#pragma once
// Application services and audio for a run without a window: everything the game asks of
// the outside world is recorded in the engine's lists; captures are rendered in software.
#include <filesystem>
#include <string>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "runtime/render/ScreenLayout.h"

namespace haul {

class Engine;
class Canvas;

class HeadlessApp : public AppServices, public AudioDevice {
public:
    HeadlessApp(Engine& engine, std::filesystem::path dataDir);

    void openURL(std::string_view url) override;
    void quit() override { quitRequested = true; }
    RuntimePlatform platform() const override { return platform_; }
    std::filesystem::path dataDir() const override { return dataDir_; }
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    void captureScreenshot(std::string_view fileName, int superSize) override;

    void play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) override;
    void stop(const AudioSource& source) override;
    void oneShot(const AudioSource& source, const AudioClip& clip, float volume) override;

    void setPlatform(RuntimePlatform p) { platform_ = p; }
    /// Renders the current scene to a canvas of the screen size times the factor.
    Canvas render(int factor) const;

    int width = 1280, height = 720;
    /// The screen's safe area, in its pixels (`safe_area`; none by default, as on a desktop).
    Insets safeArea;
    bool quitRequested = false;

private:
    Engine& engine_;
    std::filesystem::path dataDir_;
    RuntimePlatform platform_ = RuntimePlatform::Desktop;
};

}  // namespace haul
