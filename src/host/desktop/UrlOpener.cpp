// This file embeds JavaScript (EM_JS, EM_ASM), which clang-format would break.
// clang-format off
#include "host/desktop/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// Hands an address to the desktop's opener, or to a new browser tab under Emscripten. open checks
// the scheme, turns a market address into a web page, starts the opener process and leaves a
// detached thread to wait for its exit status. Failures are logged and added to one list behind a
// mutex, which those threads may fill at any time and takeFailures empties.
extern char** environ;

namespace haul::sdk {

namespace {

/// The scheme before ':', lower-cased; empty when there is none.
std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "";
    std::string s(url.substr(0, colon));
    for (char& c : s) {
        // One character outside the scheme's set means no scheme: "HTTPS:x" gives "https", "a/b:c"
        // gives nothing. The cast matters because isalnum is undefined for negative values.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::mutex& failuresLock() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& failures() {
    static std::vector<std::string> f;
    return f;
}
void failed(std::string what) {
    Debug::Log(what);
    std::lock_guard lock(failuresLock());
    failures().push_back(std::move(what));
}

// The store's web pages, for its own scheme's addresses.
constexpr std::string_view kStoreWeb = "https://play.google.com/store/";

}  // namespace

std::vector<std::string> UrlOpener::takeFailures() {
    std::lock_guard lock(failuresLock());
    // Taking and emptying happen under one lock, so a failure from another thread lands in this
    // batch or the next and is not lost.
    return std::exchange(failures(), {});
}

std::string UrlOpener::webAddress(std::string_view url) {
    if (schemeOf(url) != "market") return std::string(url);
    std::string_view rest = url.substr(url.find(':') + 1);
    while (rest.starts_with("/")) rest.remove_prefix(1);
    const std::string_view path = rest.substr(0, rest.find('?'));
    const std::string_view query = rest.substr(path.size());
    if (path == "details" || path == "dev" || path == "developer") return std::string(kStoreWeb) + "apps/" + std::string(path) + std::string(query);
    if (path == "search") return std::string(kStoreWeb) + "search" + std::string(query);
    // Any other path is dropped and only its query is carried over to the apps page.
    return std::string(kStoreWeb) + "apps" + std::string(query);
}

bool UrlOpener::isAllowed(std::string_view url) {
    // A control character (a line break, a NUL) has no place in an address.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    std::string scheme = schemeOf(url);
    return scheme == "https" || scheme == "http" || scheme == "market";
}

pid_t UrlOpener::spawn(const std::string& program, const std::string& url) {
    // argv takes writable pointers, hence the local copies.
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = -1;
    int err = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        // posix_spawnp returns its error code, while open reads the reason from errno.
        errno = err;
        return -1;
    }
    return pid;
}

bool UrlOpener::open(std::string_view url) {
    if (!isAllowed(url)) {
        failed("Refused to open an address that is not https, http or market: " + std::string(url));
        return false;
    }
    const std::string address = webAddress(url);
#ifdef __EMSCRIPTEN__
    // In the browser: a new tab, not the game's own page.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, address.c_str());
    return true;
#else
    pid_t pid = spawn("xdg-open", address);
    if (pid < 0) {
        failed("Could not open " + address + ": xdg-open cannot be started (" + std::strerror(errno) + ")");
        return false;
    }
    // The thread holds its own copies of the process id and address, as open returns before the
    // opener ends. waitpid also reaps the process, which would otherwise stay a zombie. A failure
    // found here comes after open has returned true, so it shows only through the log and
    // takeFailures.
    std::thread([pid, address] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failed("Could not open " + address + ": the system has no program for it");
    }).detach();
    return true;
#endif
}

}  // namespace haul::sdk
