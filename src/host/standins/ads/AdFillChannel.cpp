// The fill of the play SDKs (AdSims.h) travels in the recordings: every scene started while
// they are installed tells the engine's modules, as a host event "adfill" ("demo" or "none")
// before its first frame, and a replay of that frame sets the same fill before the scene's
// first Start.
#include "runtime/core/Engine.h"
#include "runtime/replay/ReplayPlayer.h"
#include "host/standins/ads/AdSims.h"

namespace haul {
namespace {

const bool channel =
    replay::addHostChannel("adfill", [](const std::string& fill) { sdk::setDemoFill(fill == "demo"); });

class AdFillModule : public EngineModule {
public:
    explicit AdFillModule(Engine& engine) : engine_(engine) { frameHooks = 0; }
    void sceneStarting(std::string_view) override {
        if (sdk::recordsFill())
            engine_.driverEvent({DriverEvent::Kind::Host, "adfill", sdk::demoFill() ? "demo" : "none"});
    }

private:
    Engine& engine_;
};

// After the replay module (60), which opens the scene's recording as it starts.
const bool module = registerEngineModule(
    61, [](Engine& e) -> std::unique_ptr<EngineModule> { return std::make_unique<AdFillModule>(e); });

}  // namespace
}  // namespace haul
