/*
 * Holds the one installed ad simulation and gives the runner and the desktop their way into it.
 * The world and the two SDKs built on it sit in a function-local static, while the ads layer gets
 * raw pointers to the SDKs, so whatever replaces or moves them must call ads::setSdks() as well.
 * For play, the file's settings are kept beside the active ones so that the fill can be switched
 * without reading the file again.
 */
#include "host/standins/ads/AdSims.h"

#include <memory>

#include "platform/Log.h"
#include "runtime/core/Engine.h"
#include "host/standins/ads/AdUnitSim.h"
#include "host/standins/ads/SimWorld.h"
#include "host/standins/ads/VideoAdSim.h"

namespace haul::sdk {

namespace {

struct Installed {
    // Declared before the SDKs so that it is destroyed after them; AdUnitSim keeps a reference to
    // it.
    std::unique_ptr<SimWorld> world;
    std::unique_ptr<AdUnitSim> adUnit;
    std::unique_ptr<VideoAdSim> video;
    /// For play: the settings of the file, before the fill is applied, and the fill.
    bool forPlay = false;
    SimSettings fileSettings;
    bool demoFill = false;
};

Installed& installed() {
    static Installed i;
    return i;
}

}  // namespace

struct Suspended {
    Installed installed;
};

void install(SimSettings settings) {
    uninstall();
    Installed& i = installed();
    i.forPlay = false;
    i.world = std::make_unique<SimWorld>(std::move(settings));
    i.adUnit = std::make_unique<AdUnitSim>(*i.world);
    i.video = std::make_unique<VideoAdSim>(*i.world);
    ads::setSdks(i.adUnit.get(), i.video.get());
}

void uninstall() {
    Installed& i = installed();
    // The ads layer lets go first, then the SDKs are freed, then their world, so the layer is not
    // left with a pointer to a freed SDK.
    ads::setSdks(nullptr, nullptr);
    i.video.reset();
    i.adUnit.reset();
    i.world.reset();
}

SimWorld* world() { return installed().world.get(); }
AdUnitSim* adUnit() { return installed().adUnit.get(); }
VideoAdSim* video() { return installed().video.get(); }

void installForPlay(Engine& engine, bool demo) {
    std::filesystem::path file = engine.config().assetDir / "resources" / "ad_sim.json";
    SimSettings settings;
    try {
        settings = SimSettings::read(file);
    } catch (const std::exception& e) {
        Debug::Log("The ad simulation settings " + file.string() + " " + e.what() + "; using the defaults");
        settings = SimSettings{};
    }
    install(demo ? settings : settings.askedForOnly());
    // The play fields are set after install(), which clears forPlay. It was given its own copy of
    // the settings, so the original can be moved here.
    Installed& i = installed();
    i.forPlay = true;
    i.fileSettings = std::move(settings);
    i.demoFill = demo;
    Debug::Log(demo ? "Ad stand-ins: the simulated ads show (demo fill)"
                    : "Ad stand-ins: no fill but for the rewarded videos the player asks for");
}

void setDemoFill(bool on) {
    Installed& i = installed();
    // SDKs installed outside play have no file settings to switch to.
    if (!i.world || !i.forPlay || i.demoFill == on) return;
    i.demoFill = on;
    i.world->settings = on ? i.fileSettings : i.fileSettings.askedForOnly();
    Debug::Log(on ? "Ad stand-ins: the simulated ads show (demo fill)"
                  : "Ad stand-ins: no fill but for the rewarded videos the player asks for");
}

bool demoFill() {
    const Installed& i = installed();
    // Outside play, installed SDKs count as demo fill whatever their settings.
    return i.world && (!i.forPlay || i.demoFill);
}

bool recordsFill() { return installed().world && installed().forPlay; }

std::shared_ptr<Suspended> suspend() {
    auto s = std::make_shared<Suspended>();
    s->installed = std::move(installed());
    // Moving empties the pointers but leaves plain members such as forPlay as they were; a fresh
    // value clears those too.
    installed() = Installed{};
    ads::setSdks(nullptr, nullptr);
    return s;
}

void resume(std::shared_ptr<Suspended> s) {
    uninstall();
    if (!s) return;
    // The world and SDKs stay at their heap addresses through the move, so references between them
    // hold.
    installed() = std::move(s->installed);
    Installed& i = installed();
    ads::setSdks(i.adUnit.get(), i.video.get());
}

AdScreen onScreen() {
    AdScreen s;
    Installed& i = installed();
    if (!i.world) return s;
    if (!i.world->fullScreen().empty()) {
        s.fullScreen = i.world->fullScreen().back().kind;
        s.placement = i.world->fullScreen().back().placement;
    }
    for (auto& corner : i.adUnit->bannersOnScreen()) s.banners.push_back("adunit " + corner);
    if (auto corner = i.video->bannerOnScreen(); !corner.empty()) s.banners.push_back("video " + corner);
    return s;
}

bool playerCloses() {
    Installed& i = installed();
    if (!i.world || i.world->fullScreen().empty()) return false;
    const std::string& kind = i.world->fullScreen().back().kind;
    if (kind == "interstitial") return i.adUnit->closeInterstitial();
    if (kind == "rewarded") return i.adUnit->closeRewarded();
    return false;
}

}  // namespace haul::sdk
