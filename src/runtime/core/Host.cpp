/*
 * Brackets an engine's lifetime with the process-wide record sink and services.
 */
#include "runtime/core/Host.h"

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/JavaBridge.h"
#include "platform/Net.h"
#include "platform/Record.h"

namespace haul {

// Members initialize in declaration order: previousSink_ comes first, so the sink is in place
// before the engine is built.
Host::Host(EngineConfig config, RecordSink* recorder)
    : previousSink_(setRecordSink(recorder)), engine_(std::make_unique<Engine>(std::move(config))) {}

Host::~Host() {
    // Left to the member's own destruction, the engine would outlive the services removed below.
    engine_.reset();
    Network::setClient(nullptr);
    setAudioDevice(nullptr);
    setAppServices(nullptr);
    Java::setBridge(nullptr);
    setRecordSink(previousSink_);
}

void Host::start(const HostServices& services, const Session::Start& start) {
    setAppServices(services.app);
    setAudioDevice(services.audio);
    Network::setClient(services.http);
    Java::setBridge(services.java);
    Session::start(start);
}

}  // namespace haul
