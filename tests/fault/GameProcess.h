#pragma once
// The game's headless runner (`haul sim`) in a child process, for tests that break its
// surroundings for real: kill it, fill its disk, take away its write access. Its script comes
// from a file or, line by line, from the test; what it prints is read back a line at a time.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"

namespace haul::fault {

/// The unprivileged user a root test runs the game as, so that file permissions hold for it.
inline constexpr uid_t kUnprivilegedUser = 65534;

/// Whether `user` can run the game of this build: reach its binary and its assets (not so when
/// the tree sits in a folder closed to others, such as root's home).
bool userCanRunTheGame(uid_t user);

struct GameOptions {
    std::filesystem::path dataDir;
    /// The script to run; empty: the script is what send() writes.
    std::filesystem::path script;
    /// Run as this user and group (needs root).
    std::optional<uid_t> user;
    /// Ignore SIGXFSZ, so that writes past RLIMIT_FSIZE fail instead of killing the game.
    bool ignoreFileSizeSignal = false;
    /// `haul play` on the data directory in place of `haul sim` (no script).
    bool play = false;
};

class GameProcess {
public:
    /// Starts the game; throws std::runtime_error when it cannot.
    explicit GameProcess(const GameOptions& options);
    /// Kills the game if it still runs.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }

    /// Writes script lines to the game's standard input.
    void send(std::string_view lines);
    /// The next line the game prints; none once it has ended or printed nothing for `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    /// The value of a query, as `print QUERY` writes it; throws when no answer comes.
    std::string ask(std::string_view query);
    /// The entries of a recorded list (`log`, `errors`...).
    std::vector<std::string> askList(std::string_view list);

    /// SIGKILL.
    void kill();
    /// Ends the script, waits for the game to end (killing it after `timeout`) and returns its
    /// wait status. Lines it printed and nobody read stay readable.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    /// Everything the game wrote to standard error so far.
    const std::string& errorOutput() const { return errors_; }

private:
    // Reads whatever the game has written, waiting up to `timeout` for something; false once
    // both its outputs have ended.
    bool pump(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errorFd_ = -1;
    std::string pending_;  // printed, not yet read as lines
    std::string errors_;
    std::optional<int> status_;
};

/// A description of a wait status: "exit 0", "signal 9".
std::string describeStatus(int status);

}  // namespace haul::fault
