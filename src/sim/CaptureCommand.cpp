// The runner's `capture NAME [FACTOR]`: draws the current frame with the software renderer to
// NAME (a PNG file under the data directory's screenshots/ folder), at FACTOR times the screen
// size (default 1), as ScreenCapture does. It is how a script keeps a picture of a moment.
#include <algorithm>
#include <charconv>
#include <string>

#include "platform/Application.h"
#include "sim/Runner.h"

namespace haul {

namespace {

void capture(Runner&, const std::vector<Token>& args) {
    if (args.empty() || args.size() > 2) throw ScriptError("usage: capture NAME [FACTOR]");
    const std::string& name = args[0].text;
    std::filesystem::path path(name);
    const bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (name.empty() || control || path.is_absolute() || name.find("..") != std::string::npos || path.extension() != ".png")
        throw ScriptError("capture takes a relative file name ending in .png, got '" + name + "'");
    int factor = 1;
    if (args.size() == 2) {
        const std::string& f = args[1].text;
        auto r = std::from_chars(f.data(), f.data() + f.size(), factor);
        if (r.ec != std::errc() || r.ptr != f.data() + f.size() || factor < 1 || factor > 8)
            throw ScriptError("capture's FACTOR is a whole number from 1 to 8, got '" + f + "'");
    }
    ScreenCapture::CaptureScreenshot(name, factor);
}

const bool registered [[maybe_unused]] = [] {
    Runner::addCommand("capture", capture);
    return true;
}();

}  // namespace

}  // namespace haul
