#pragma once
// A second engine beside the game's, in the same process and window, for watching a recording
// ("Watch replay"): while it stands, the game's engine is left as it was (no frames run) and
// everything the two would share is the replay's, then the game's again:
//   - the running engine (Engine::current) and the record sink: the replay's while it stands;
//   - the game's level attempt (platform/Attempt.h), which the replay's scene would forget;
//   - the game's statics: every registered static field is kept as it is, the session's start
//     hooks bring them to their first state for the replay (a `haul replay` of its own would
//     start the same), and statics that name objects of the game's engine read as none; at the
//     end every kept value is put back exactly, and the developer-tools switch with them;
//   - the simulated ad SDKs: the game's are put aside with whatever they had under way, the
//     replay gets fresh ones, and the game's come back;
//   - the services (application, audio, HTTP): the replay uses the game's; they are handed
//     back to the game when the replay's engine goes.
// Nothing of the replay reaches the game's store: its store lives in memory.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/Host.h"
#include "host/headless/Recorder.h"

namespace haul {

class LogSink;

namespace sdk {
struct Suspended;
}

class ReplayStage {
public:
    /// `host`: "play" or "sim", the host the recording was made by (its ad SDKs are set up
    /// the way that host had them).
    ReplayStage(const std::filesystem::path& assetDir, const std::filesystem::path& dataDir, LogSink* log,
                const HostServices& services, const std::string& host);
    ~ReplayStage();
    ReplayStage(const ReplayStage&) = delete;
    ReplayStage& operator=(const ReplayStage&) = delete;

    Engine& engine() { return host_->engine(); }

private:
    HostServices services_;
    std::vector<std::function<void()>> kept_;  // puts the game's statics back
    bool devTools_ = false;
    std::shared_ptr<sdk::Suspended> ads_;
    Recorder recorder_{1000};
    std::unique_ptr<Host> host_;
};

}  // namespace haul
