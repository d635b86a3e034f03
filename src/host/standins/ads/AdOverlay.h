#pragma once
// What the simulated ad SDKs put on the screen, drawn over the game: a full-screen
// interstitial whose close control appears after a short wait; a full-screen video with a
// progress bar that ends by itself; a rewarded video with a progress bar, skippable while it
// plays and closable once it has; banners in their corners. The controls are overlay items of
// the draw list, pressed through press().
#include <cstdint>
#include <string>

namespace haul {

class UiPainter;

class AdOverlay {
public:
    /// Seconds an interstitial shows before its close control appears.
    static constexpr double kCloseDelay = 2.0;
    static constexpr const char* kClose = "ad.close";
    static constexpr const char* kSkip = "ad.skip";

    /// Draws the ads on screen now; `now` is the engine's unscaled time, which times the
    /// close control and the progress bars.
    void draw(UiPainter& ui, double now);
    /// Whether a full-screen ad holds the screen (the game beneath takes no input).
    static bool holdsScreen();
    /// A press on an overlay control; true when the ad took it.
    static bool press(const std::string& action);

private:
    std::uint64_t shownId_ = 0;  // the full-screen ad drawn last
    double shownSince_ = 0;
};

}  // namespace haul
