// The runner's `safe_area LEFT TOP RIGHT BOTTOM`: the screen's safe area from now on, as insets
// from its edges in pixels (a phone's notch, rounded corners and home bar), as the browser build
// reads them from the page (env(safe-area-inset-*)); `safe_area 0 0 0 0` is none, as on a
// desktop. Captures and `PATH.screenRect` lay the screens out inside it: the canvas fitted to
// it, the anchors keeping to its edges, the backdrops still to the screen's. The query
// `safe_area` gives the insets as [left, top, right, bottom].
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "host/headless/HeadlessApp.h"
#include "host/headless/Runner.h"

namespace haul {

namespace {

constexpr const char* kUsage = "usage: safe_area LEFT TOP RIGHT BOTTOM (pixels from 0 to 1000 each)";

std::vector<float> insets(const std::vector<Token>& args) {
    if (args.size() != 4) throw ScriptError(kUsage);
    std::vector<float> out;
    for (const Token& t : args) {
        float v = -1;
        auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
        if (t.quoted || r.ec != std::errc() || r.ptr != t.text.data() + t.text.size() || !std::isfinite(v) || v < 0 ||
            v > 1000)
            throw ScriptError(std::string(kUsage) + ", got '" + t.text + "'");
        out.push_back(v);
    }
    return out;
}

const bool registered [[maybe_unused]] = [] {
    Runner::addCommand("safe_area", RunnerCommand{"safe_area LEFT TOP RIGHT BOTTOM", [](const auto& a) { insets(a); },
                                                  [](Runner& runner, const std::vector<Token>& a) {
                                                      const std::vector<float> v = insets(a);
                                                      runner.app().safeArea = {v[0], v[1], v[2], v[3]};
                                                      return 0;
                                                  }});
    Runner::addQuery([](Runner& runner, const std::string& q) -> std::optional<nlohmann::json> {
        if (q != "safe_area") return std::nullopt;
        const Insets& s = runner.app().safeArea;
        return nlohmann::json::array({s.left, s.top, s.right, s.bottom});
    });
    return true;
}();

}  // namespace

}  // namespace haul
