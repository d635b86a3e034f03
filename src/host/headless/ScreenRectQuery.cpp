// The runner's `PATH.screenRect`: where the widget at an object path is drawn on the current
// screen (the `screen` size and its `safe_area`), in pixels, as [x, y, w, h], its anchors
// followed. For tests of layouts, also one number of it: `PATH.screenRect.x`, `.y`, `.w`, `.h`, `.right` and
// `.bottom` (x + w, y + h), `PATH.screenRect.inside` (whether all of it lies on the screen) and
// `PATH.screenRect.safe` (whether all of it lies inside the safe area).
#include <cmath>
#include <optional>
#include <string>

#include "host/headless/HeadlessApp.h"
#include "host/headless/Runner.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/render/ScreenLayout.h"

namespace haul {

namespace {

constexpr std::string_view kProperty = ".screenRect";

std::optional<nlohmann::json> query(Runner& runner, const std::string& q) {
    if (q.empty() || q.front() != '/') return std::nullopt;
    const auto at = q.rfind(kProperty);
    if (at == std::string::npos || at < q.rfind('/')) return std::nullopt;
    const std::string path = q.substr(0, at), part = q.substr(at + kProperty.size());
    if (!part.empty() && part.front() != '.') return std::nullopt;
    GameObject* o = runner.engine().findByPath(path);
    if (!o) throw ScriptError("no object at '" + path + "'");
    if (!o->GetComponent<RectTransform>())
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no RectTransform");
    const ScreenLayout layout(runner.app().width, runner.app().height, runner.app().safeArea);
    const Rect r = layout.toPixels(layout.rectOf(*o));
    // Whole pixels, as the picture shows them (a hundredth keeps rounding from counting).
    auto px = [](float v) { return std::round(v * 100) / 100; };
    if (part.empty()) return nlohmann::json::array({px(r.x), px(r.y), px(r.w), px(r.h)});
    if (part == ".x") return px(r.x);
    if (part == ".y") return px(r.y);
    if (part == ".w") return px(r.w);
    if (part == ".h") return px(r.h);
    if (part == ".right") return px(r.x + r.w);
    if (part == ".bottom") return px(r.y + r.h);
    if (part == ".inside")
        return px(r.x) >= 0 && px(r.y) >= 0 && px(r.x + r.w) <= float(layout.width) &&
               px(r.y + r.h) <= float(layout.height);
    if (part == ".safe") {
        const Insets& s = layout.safe;
        return px(r.x) >= px(s.left) && px(r.y) >= px(s.top) && px(r.x + r.w) <= px(float(layout.width) - s.right) &&
               px(r.y + r.h) <= px(float(layout.height) - s.bottom);
    }
    throw ScriptError("unknown part '" + part.substr(1) + "' of screenRect in '" + q +
                      "' (x, y, w, h, right, bottom, inside, safe)");
}

const bool registered [[maybe_unused]] = [] {
    Runner::addQuery(query);
    return true;
}();

}  // namespace

}  // namespace haul
