/*
 * Keeps a time-stamped log in one file and shifts it to numbered copies once its size reaches the
 * cap. The public calls differ only in the kind they pass to write() and in whether the terminal
 * gets the line. write() holds the mutex over the output, the size count and the rotation, so
 * rotate() and open() must not lock it again. Without an open file, lines can still reach the
 * terminal.
 */
#include "GameLog.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace haul::app {

namespace {

// Takes seconds and milliseconds from one clock reading, so they cannot disagree at a second's
// edge. A count ending in 5042 ms gives ".042Z".
std::string timeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int millis = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", millis);
    return text;
}

std::filesystem::path numbered(const std::filesystem::path& file, int n) {
    return file.string() + "." + std::to_string(n);
}

}  // namespace

std::filesystem::path defaultLogFile(const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    fs::path dir;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        dir = fs::path(xdg) / "haul";
    else if (const char* home = std::getenv("HOME"); home && *home) dir = fs::path(home) / ".local" / "state" / "haul";
    else return dataDir / "haul.log";
    const fs::path file = dir / "haul.log", old = dataDir / "haul.log";
    std::error_code ec;
    // symlink_status does not follow links: even a dangling link at the new place counts as a log
    // and stops the move.
    if (!fs::exists(fs::symlink_status(file, ec)) && fs::is_regular_file(fs::symlink_status(old, ec))) {
        fs::create_directories(dir, ec);
        fs::rename(old, file, ec);
        // The numbered copies follow only if the main file moved. A rename fails across file
        // systems, for example, and the old set then stays together.
        if (!ec)
            for (int n = 1; n <= GameLog::kKeptOldFiles; ++n)
                if (fs::is_regular_file(fs::symlink_status(numbered(old, n), ec)))
                    fs::rename(numbered(old, n), numbered(file, n), ec);
    }
    return file;
}

GameLog::GameLog(std::filesystem::path file, bool verbose, std::uintmax_t capBytes)
    : file_(std::move(file)), verbose_(verbose), cap_(capBytes) {
    open();
    if (out_ && size_ >= cap_) rotate();
}

GameLog::~GameLog() {
    if (out_) std::fclose(out_);
}

void GameLog::open() {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    out_ = std::fopen(file_.c_str(), "a");
    if (!out_) {
        problem_ = "cannot write the log file " + file_.string() + ": " + std::strerror(errno);
        return;
    }
    problem_.clear();
    // Appending continues an earlier run's file, so the count starts from its size on disk.
    size_ = std::filesystem::file_size(file_, ec);
    if (ec) size_ = 0;
}

void GameLog::rotate() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
    std::error_code ec;
    // Goes from the highest number down, so no copy is overwritten before it has moved: .1
    // replaces .2, then the current file becomes .1.
    for (int n = kKeptOldFiles; n > 1; --n) std::filesystem::rename(numbered(file_, n - 1), numbered(file_, n), ec);
    std::filesystem::rename(file_, numbered(file_, 1), ec);
    if (ec) {  // it cannot move: start it again rather than let it grow
        std::filesystem::resize_file(file_, 0, ec);
    }
    open();
}

void GameLog::write(std::string_view kind, std::string_view line, bool toTerminal) {
    std::lock_guard lock(mutex_);
    if (toTerminal || verbose_)
        std::fprintf(stderr, "%.*s: %.*s\n", int(kind.size()), kind.data(), int(line.size()), line.data());
    if (!out_) return;
    const std::string stamp = timeStamp();
    const int n = std::fprintf(out_, "%s %.*s: %.*s\n", stamp.c_str(), int(kind.size()), kind.data(), int(line.size()),
                               line.data());
    std::fflush(out_);
    // fprintf returns a negative number on failure, which would become a huge size as unsigned.
    if (n > 0) size_ += std::uintmax_t(n);
    // Checked after writing, so lines stay whole: with a cap of 100, a 10-byte line at 95 ends the
    // file at 105.
    if (size_ >= cap_) rotate();
}

void GameLog::log(std::string_view line) { write("log", line, line.starts_with("Prefs: ")); }

void GameLog::logError(std::string_view line) { write("error", line, true); }

void GameLog::library(std::string_view line) { write("library", line, false); }

void GameLog::warning(std::string_view line) { write("warning", line, true); }

void GameLog::note(std::string_view line) { write("haul", line, false); }

}  // namespace haul::app
