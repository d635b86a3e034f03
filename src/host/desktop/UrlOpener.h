#pragma once
// Opens an address in the desktop user's browser or store application through `xdg-open`,
// started without a shell with the address as its one argument. Only https, http and the
// store's own scheme (market) are opened; anything else is refused with a log line. A desktop
// has no store application: a market address opens the web page of the same store entry
// (webAddress). An address that cannot be opened (refused, no opener, the opener failed) is
// kept for the window to say so (takeFailures).
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace haul::sdk {

class UrlOpener {
public:
    /// Whether the address has one of the schemes that may be opened.
    static bool isAllowed(std::string_view url);
    /// The web page of a store address ("market://details?id=X": the store's app page for X;
    /// "market://search?q=..." its search; "market://dev?id=..." a developer's page); any
    /// other address as it is.
    static std::string webAddress(std::string_view url);
    /// The addresses that could not be opened since the last call, each with why (from any
    /// thread; the window shows them).
    static std::vector<std::string> takeFailures();
    /// Opens the address, or refuses it (a log line); true when the opener was started. The
    /// opener runs on by itself; it is reaped when it ends.
    static bool open(std::string_view url);
    /// Starts program with the address as its one argument, without a shell; the process id, or
    /// -1 (and errno) when it could not be started. The caller reaps it.
    static pid_t spawn(const std::string& program, const std::string& url);
};

}  // namespace haul::sdk
