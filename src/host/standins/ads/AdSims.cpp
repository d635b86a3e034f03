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
    std::unique_ptr<SimWorld> world;
    std::unique_ptr<AdUnitSim> adUnit;
    std::unique_ptr<VideoAdSim> video;
};

Installed& installed() {
    static Installed i;
    return i;
}

}  // namespace

void install(SimSettings settings) {
    uninstall();
    Installed& i = installed();
    i.world = std::make_unique<SimWorld>(std::move(settings));
    i.adUnit = std::make_unique<AdUnitSim>(*i.world);
    i.video = std::make_unique<VideoAdSim>(*i.world);
    ads::setSdks(i.adUnit.get(), i.video.get());
}

void uninstall() {
    Installed& i = installed();
    ads::setSdks(nullptr, nullptr);
    i.video.reset();
    i.adUnit.reset();
    i.world.reset();
}

SimWorld* world() { return installed().world.get(); }
AdUnitSim* adUnit() { return installed().adUnit.get(); }
VideoAdSim* video() { return installed().video.get(); }

void installForPlay(Engine& engine) {
    std::filesystem::path file = engine.config().assetDir / "resources" / "ad_sim.json";
    SimSettings settings;
    try {
        settings = SimSettings::read(file);
    } catch (const std::exception& e) {
        Debug::Log("The ad simulation settings " + file.string() + " " + e.what() + "; using the defaults");
        settings = SimSettings{};
    }
    install(std::move(settings));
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
