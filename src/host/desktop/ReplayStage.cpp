#include "host/desktop/ReplayStage.h"

#include "platform/Application.h"
#include "platform/Attempt.h"
#include "platform/Audio.h"
#include "platform/JavaBridge.h"
#include "platform/Net.h"
#include "platform/Registry.h"
#include "platform/Session.h"
#include "host/standins/ads/AdSims.h"

namespace haul {

ReplayStage::ReplayStage(const std::filesystem::path& assetDir, const std::filesystem::path& dataDir, LogSink* log,
                         const HostServices& services, const std::string& host)
    : services_(services), devTools_(Session::devTools()) {
    const std::vector<const TypeInfo*> types = Registry::instance().all();
    for (const TypeInfo* t : types)
        for (const StaticFieldInfo& f : t->staticFields)
            if (f.keep) kept_.push_back(f.keep());
    kept_.push_back(Attempt::keep());  // the game's attempt, which the replay's scene would clear
    ads_ = sdk::suspend();
    // The replay's lines are its own: the game's log does not get them.
    (void)log;
    host_ = std::make_unique<Host>(EngineConfig{assetDir, dataDir, {}, /*echoLog=*/false, nullptr}, &recorder_);
    host_->start(services_, {assetDir});
    // What still names the game's objects reads as none in the replay.
    for (const TypeInfo* t : types)
        for (const StaticFieldInfo& f : t->staticFields)
            if (f.target && f.target() && f.set) f.set(nullptr, detail::NoRefs{});
    if (host == "sim") sdk::install();
    else sdk::installForPlay(host_->engine());
}

ReplayStage::~ReplayStage() {
    host_.reset();  // the game's engine runs again; the services were taken down with it
    sdk::resume(std::move(ads_));
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)();
    if (Session::devTools() != devTools_) Session::setDevTools(devTools_);
    setAppServices(services_.app);
    setAudioDevice(services_.audio);
    Network::setClient(services_.http);
    Java::setBridge(services_.java);
}

}  // namespace haul
