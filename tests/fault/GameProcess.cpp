/*
 * The game runs as a forked child joined to the test by three pipes: one carries script lines in,
 * two bring back its output and errors. All reading goes through pump(), which sorts bytes into
 * pending_ and errors_; readLine() cuts lines from the first, and ask() and askList() build on
 * send() and readLine(). A descriptor of -1 marks a closed pipe. An empty status_ means that the
 * child has not been reaped, which kill(), wait() and the destructor rely on.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace haul::fault {

// The answer comes from a forked child that really becomes the user, since the change can't be
// undone in the test's own process. Groups go first and the user id last, because giving up root
// removes the right to change groups. The child leaves through _exit so that it runs none of the
// parent's exit handlers.
bool userCanRunTheGame(uid_t user) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const bool ok = setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0 &&
                        access(HAUL_BINARY, X_OK) == 0 && access(HAUL_SOURCE_DIR "/assets/scenes", R_OK | X_OK) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

GameProcess::GameProcess(const GameOptions& options) {
    // A game that ends early must not take the test down with SIGPIPE when it is written to.
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> args = {HAUL_BINARY, "sim", "--data-dir", options.dataDir.string(),
                                     options.script.empty() ? "-" : options.script.string()};
    if (options.play) args = {HAUL_BINARY, "play", "--data-dir", options.dataDir.string()};
    // The pointers refer into the strings of args, which must stay unchanged until exec. Both are
    // built before the fork because allocating memory is not async-signal-safe.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    // Close-on-exec drops the child's spare pipe ends, while the dup2 copies on 0, 1 and 2
    // survive. If the child kept a write end of its own input, it would never see the end of the
    // script.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) fail("pipe");
    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to exec.
        if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
        // An ignored signal stays ignored across exec, so the game would otherwise inherit the
        // parent's setting. The SIGXFSZ choice below reaches the game by the same rule.
        signal(SIGPIPE, SIG_DFL);
        if (options.ignoreFileSizeSignal) signal(SIGXFSZ, SIG_IGN);
        if (options.user && (setgroups(0, nullptr) != 0 || setgid(*options.user) != 0 || setuid(*options.user) != 0))
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    input_ = in[1];
    output_ = out[0];
    errorFd_ = err[0];
    if (!options.script.empty()) closeFd(input_);
}

GameProcess::~GameProcess() {
    // Killing first keeps wait() from sitting out its timeout on a game that is still running.
    if (!status_) {
        kill();
        wait();
    }
    closeFd(input_);
    closeFd(output_);
    closeFd(errorFd_);
}

// A pipe may accept only part of the text, so the loop sends the rest. Once the input is closed,
// the lines are dropped without an error.
void GameProcess::send(std::string_view lines) {
    while (!lines.empty() && input_ >= 0) {
        const ssize_t n = ::write(input_, lines.data(), lines.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the game no longer reads its script (" + errors_ + ")");
        lines.remove_prefix(std::size_t(n));
    }
}

// Reads at most one chunk from each open output. True means an output was open on entry, not that
// data arrived: a timeout also returns true.
bool GameProcess::pump(milliseconds timeout) {
    pollfd fds[2];
    nfds_t count = 0;
    for (int fd : {output_, errorFd_})
        if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
    if (count == 0) return false;
    if (poll(fds, count, int(timeout.count())) < 0 && errno != EINTR) fail("poll");
    for (nfds_t i = 0; i < count; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[8192];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        const bool isOutput = fds[i].fd == output_;
        if (n <= 0) closeFd(isOutput ? output_ : errorFd_);
        else (isOutput ? pending_ : errors_).append(buffer, std::size_t(n));
    }
    return true;
}

// The deadline is fixed at entry, so partial text doesn't extend it. Lines already buffered are
// returned even after the output has closed.
std::optional<std::string> GameProcess::readLine(milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (output_ < 0 || left.count() <= 0) return std::nullopt;
        pump(left);
    }
}

// The next line is taken as the answer, so lines printed earlier must have been read first.
std::string GameProcess::ask(std::string_view query) {
    send("print " + std::string(query) + "\n");
    std::optional<std::string> line = readLine();
    if (!line) throw std::runtime_error("no answer to " + std::string(query) + " (" + errors_ + ")");
    return *line;
}

std::vector<std::string> GameProcess::askList(std::string_view list) {
    // The count is asked first because the printed list has no end marker.
    const int count = std::stoi(ask(std::string(list) + ".count"));
    send("print " + std::string(list) + "\n");
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        std::optional<std::string> line = readLine();
        if (!line) throw std::runtime_error("the list " + std::string(list) + " ended early (" + errors_ + ")");
        entries.push_back(std::move(*line));
    }
    return entries;
}

void GameProcess::kill() {
    // Once reaped, the pid may belong to another process and must not be signalled.
    if (!status_) ::kill(pid_, SIGKILL);
}

int GameProcess::wait(milliseconds timeout) {
    if (status_) return *status_;
    closeFd(input_);
    const Clock::time_point deadline = Clock::now() + timeout;
    bool killed = false;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = status;
            break;
        }
        if (done < 0 && errno != EINTR) fail("waitpid");
        if (!killed && Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            killed = true;
        }
        // Draining the outputs keeps a game that prints a lot from blocking on a full pipe.
        if (!pump(milliseconds(10))) usleep(1000);
    }
    // The process is gone and its ends of the pipes with it: read what is left in them.
    const Clock::time_point drained = Clock::now() + std::chrono::seconds(5);
    // The time limit ends the drain even if some other process still holds a pipe open.
    while (pump(milliseconds(100)) && Clock::now() < drained) {}
    return *status_;
}

// Takes the raw status from waitpid: on Linux 256 gives "exit 1" and 9 gives "signal 9".
std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace haul::fault
