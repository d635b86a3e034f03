#include "host/desktop/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace haul::sdk {

namespace {

/// The scheme before ':', lower-cased; empty when there is none.
std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "";
    std::string s(url.substr(0, colon));
    for (char& c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

}  // namespace

bool UrlOpener::isAllowed(std::string_view url) {
    // A control character (a line break, a NUL) has no place in an address.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    std::string scheme = schemeOf(url);
    return scheme == "https" || scheme == "http" || scheme == "market";
}

pid_t UrlOpener::spawn(const std::string& program, const std::string& url) {
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = -1;
    int err = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        errno = err;
        return -1;
    }
    return pid;
}

bool UrlOpener::open(std::string_view url) {
    if (!isAllowed(url)) {
        Debug::Log("Refused to open an address that is not https, http or market: " + std::string(url));
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser: a new tab, not the game's own page.
    const std::string address(url);
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, address.c_str());
    return true;
#endif
    pid_t pid = spawn("xdg-open", std::string(url));
    if (pid < 0) {
        Debug::Log(std::string("Could not start xdg-open: ") + std::strerror(errno));
        return false;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace haul::sdk
