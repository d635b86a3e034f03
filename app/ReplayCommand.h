#pragma once
// `haul replay [--verify] FILE` and `haul sim --record FILE` (docs/replays.md).
#include <filesystem>
#include <memory>
#include <string>

namespace CLI {
class App;
}

namespace haul {

struct RunnerOptions;

class ReplayCommand {
public:
    /// Adds the `replay` subcommand to the application.
    static std::unique_ptr<ReplayCommand> add(CLI::App& app);
    bool chosen() const;
    CLI::App* cli() const { return command_; }
    /// Runs the chosen subcommand: its exit status.
    int run(const std::filesystem::path& assetDir);

private:
    CLI::App* command_ = nullptr;
    std::string file_, dataDir_;
    bool verify_ = false;
    bool quiet_ = false;
};

/// `haul sim --record FILE`: runs the script and writes its level attempt to FILE (a second
/// attempt of the same script to FILE-2, and so on). Exits as the script does, or 2 when the
/// script played no attempt, or played one that a replay cannot repeat.
int runRecordedSim(const RunnerOptions& options, const std::filesystem::path& file);

}  // namespace haul
