// The runner's `capture NAME [FACTOR]`: draws the current frame with the software renderer to
// NAME (a PNG file under the data directory's screenshots/ folder), at FACTOR times the screen
// size (default 1), as ScreenCapture does. It is how a script keeps a picture of a moment.
#include <algorithm>
#include <charconv>
#include <string>

#include "platform/Application.h"
#include "host/headless/HeadlessApp.h"
#include "host/headless/Runner.h"

namespace haul {

namespace {

void capture(Runner&, const std::vector<Token>& args) {
    if (args.empty() || args.size() > 2) throw ScriptError("usage: capture NAME [FACTOR]");
    const std::string& name = args[0].text;
    std::filesystem::path path(name);
    const bool control =
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (name.empty() || control || path.is_absolute() || name.find("..") != std::string::npos ||
        path.extension() != ".png")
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

/// `screen WIDTH HEIGHT`: the size of the screen from now on, in pixels (the captures' size
/// at FACTOR 1; the game reads it as the screen's).
void screen(Runner& runner, const std::vector<Token>& args) {
    int size[2] = {0, 0};
    for (std::size_t i = 0; i < 2 && args.size() == 2; ++i) {
        const std::string& t = args[i].text;
        auto r = std::from_chars(t.data(), t.data() + t.size(), size[i]);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size()) size[i] = 0;
    }
    if (size[0] < 320 || size[1] < 180 || size[0] > 3840 || size[1] > 2160)
        throw ScriptError("usage: screen WIDTH HEIGHT (320 x 180 to 3840 x 2160 pixels)");
    runner.app().width = size[0];
    runner.app().height = size[1];
}

const bool registered [[maybe_unused]] = [] {
    Runner::addCommand("capture", "capture NAME [FACTOR]", capture);
    Runner::addCommand("screen", "screen WIDTH HEIGHT", screen);
    return true;
}();

}  // namespace

}  // namespace haul
