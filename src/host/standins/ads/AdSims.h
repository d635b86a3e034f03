#pragma once
// Installing the simulated ad SDKs, and what they show, for the runner and the desktop.
//
//     haul::sdk::installForPlay(engine);          // `haul play`, once the engine stands
//     auto s = haul::sdk::onScreen();             // each frame, to draw the ads
//     if (s.fullScreen != "" && playerClicked) haul::sdk::playerCloses();
#include <filesystem>
#include <string>
#include <vector>

#include "host/standins/ads/SimSettings.h"

namespace haul {
class Engine;
}

namespace haul::sdk {

class SimWorld;
class AdUnitSim;
class VideoAdSim;

/// Installs the simulated SDKs with these settings, replacing any installed ones.
void install(SimSettings settings = {});
void uninstall();
/// The installed simulation, or nullptr.
SimWorld* world();
AdUnitSim* adUnit();
VideoAdSim* video();

/// `haul play`: the ad layer over the engine's assets and the SDKs with the settings of
/// assets/resources/ad_sim.json (a missing or malformed file: the defaults, and a log line).
void installForPlay(Engine& engine);

/// What the ads put on the game's screen.
struct AdScreen {
    /// The full-screen ad on top: "interstitial", "video", "rewarded", or empty for none. It
    /// holds the game's screen until it is closed.
    std::string fullScreen;
    /// The video-ad placement of a "video".
    std::string placement;
    /// Banners on screen, as "adunit CORNER" or "video CORNER" (CORNER "top-left", ...).
    std::vector<std::string> banners;
};
AdScreen onScreen();

/// The player closes the full-screen ad on top (an interstitial or a rewarded video; a video of
/// the video-ad SDK ends by itself). False when there is nothing the player can close.
bool playerCloses();

}  // namespace haul::sdk
