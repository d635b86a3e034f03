#pragma once
// Installing the simulated ad SDKs, and what they show, for the runner and the desktop.
//
//     haul::sdk::installForPlay(engine);          // `haul play`, once the engine stands
//     auto s = haul::sdk::onScreen();             // each frame, to draw the ads
//     if (s.fullScreen != "" && playerClicked) haul::sdk::playerCloses();
#include <filesystem>
#include <memory>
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
/// Without `demoFill` only what the player asks for is filled (SimSettings::askedForOnly):
/// no interstitial, banner or video they did not ask for shows, and the game's ad logic runs
/// through its failures and fallbacks; with it, the file's simulated ads show as they are.
/// The fill is kept in the recordings of attempts (the host channel "adfill") so that a
/// replay meets the same ads.
void installForPlay(Engine& engine, bool demoFill = false);
/// Changes the fill of the SDKs installed for play (the Options switch); takes effect from the
/// next request on.
void setDemoFill(bool on);
bool demoFill();
/// Whether the installed SDKs are the play ones, whose fill the recordings keep.
bool recordsFill();

/// What an installed simulation is while it is put aside (a replay watched in the game's
/// window brings its own and gives the game's back when it closes).
struct Suspended;
std::shared_ptr<Suspended> suspend();
void resume(std::shared_ptr<Suspended> suspended);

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
