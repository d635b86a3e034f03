#pragma once
// The log of `haul play`: every line of the game's log and error log, and what the audio
// libraries report, goes to DATA/haul.log with the time it was written. When the file
// reaches its cap it moves to haul.log.1 (which moves to haul.log.2, the oldest kept) and a
// new one starts, so the log never holds more than three caps' worth.
//
// The terminal gets the lines a player should see: the error log and the store's problems
// (lines starting "Prefs: "), as `error: LINE` and `log: LINE`, the same form as
// `haul sim --echo-log`. With `verbose` it gets every line.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Log.h"

namespace haul::app {

class GameLog : public LogSink {
public:
    static constexpr std::uintmax_t kDefaultCapBytes = 1024 * 1024;
    static constexpr int kKeptOldFiles = 2;

    GameLog(std::filesystem::path file, bool verbose, std::uintmax_t capBytes = kDefaultCapBytes);
    ~GameLog() override;
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    void log(std::string_view line) override;
    void logError(std::string_view line) override;
    /// A line a library printed (not the game's): the file only, unless verbose.
    void library(std::string_view line);
    /// A warning of the game's own command (for the terminal and the file).
    void warning(std::string_view line);
    /// A line of the game's own command for the file (what started, with which folders).
    void note(std::string_view line);

    const std::filesystem::path& file() const { return file_; }
    /// Why the file cannot be written; empty while it can.
    const std::string& problem() const { return problem_; }

private:
    void write(std::string_view kind, std::string_view line, bool toTerminal);
    void open();
    void rotate();

    std::filesystem::path file_;
    bool verbose_;
    std::uintmax_t cap_;
    std::FILE* out_ = nullptr;
    std::uintmax_t size_ = 0;
    std::string problem_;
    std::mutex mutex_;  // library lines may come from the audio thread
};

/// Where `haul play` logs by default: $XDG_STATE_HOME/haul/haul.log (else
/// ~/.local/state/haul/haul.log). A log an older Haul left in `dataDir` (haul.log and its
/// numbered copies) is moved there the first time, when none is there yet.
std::filesystem::path defaultLogFile(const std::filesystem::path& dataDir);

}  // namespace haul::app
