#pragma once
// What a host (the headless runner, the window) sets up around an engine, in the one order
// that holds, and tears down in reverse:
//   1. the record sink, before the engine: its first lines (the store's) are recorded;
//   2. the engine;
//   3. the services (application, audio, HTTP, the Java bridge), once the engine stands,
//      since they may draw it;
//   4. the session start: every start hook of the game, with the services in place.
// At the end the engine goes first, while the services its components' teardown may call
// still stand; then the services and the sink are removed. The host owns the sink and the
// services and keeps them alive while the Host lives.
#include <memory>

#include "platform/Session.h"
#include "runtime/core/Engine.h"

namespace haul {

class AppServices;
class AudioDevice;
class HttpClient;
class JavaBridge;
class RecordSink;

struct HostServices {
    AppServices* app = nullptr;
    AudioDevice* audio = nullptr;
    HttpClient* http = nullptr;
    /// nullptr: no Java bridge (not on Android).
    JavaBridge* java = nullptr;
};

class Host {
public:
    Host(EngineConfig config, RecordSink* recorder);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Engine& engine() { return *engine_; }
    /// Installs the services and starts the session.
    void start(const HostServices& services, const Session::Start& start);

private:
    RecordSink* previousSink_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace haul
