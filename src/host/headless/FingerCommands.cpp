// The runner's fingers on a touch screen: each finger is tracked on its own, so several hold
// on-screen controls at once (GAS with one thumb, an arrow with the other), as the window's
// touch input does (host/desktop/InputMapper).
//
//   finger N down PATH   finger N (1 to 10) goes down on the button at PATH (or on its icon or
//                        label: the nearest button at or above PATH): its pointer-down
//   finger N move PATH   finger N slides to the object at PATH; off the button it went down on,
//                        that button is let go (pointer-up, no click) and the finger holds
//                        nothing until it is lifted
//   finger N up          finger N is lifted: the button it still holds gets its pointer-up and
//                        a click
//
// Queries: fingers.down (the fingers down, in order), fingers.held (the object paths of the
// buttons they hold, in the same order; "none" for a finger that slid off).
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/replay/ReplayModule.h"
#include "host/headless/Runner.h"

namespace haul {

namespace {

using Json = nlohmann::json;

constexpr int kFingers = 10;
constexpr const char* kUsage = "finger N down PATH | finger N move PATH | finger N up";

// The fingers down in the run, by number: the path of the button each holds (empty when it slid
// off). One run at a time; each starts with none.
std::map<int, std::string>& fingers() {
    static std::map<int, std::string> down;
    return down;
}

int fingerNumber(const Token& t) {
    int n = 0;
    auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), n);
    if (r.ec != std::errc() || r.ptr != t.text.data() + t.text.size() || n < 1 || n > kFingers)
        throw ScriptError("a finger is a number from 1 to " + std::to_string(kFingers) + ", got '" + t.text + "'");
    return n;
}

void check(const std::vector<Token>& a) {
    if (a.size() < 2) throw ScriptError(std::string("usage: ") + kUsage);
    fingerNumber(a[0]);
    const std::string& what = a[1].text;
    if ((what == "down" || what == "move") && a.size() == 3) return;
    if (what == "up" && a.size() == 2) return;
    throw ScriptError(std::string("usage: ") + kUsage);
}

GameObject& objectAt(Runner& r, const std::string& path) {
    GameObject* o = r.engine().findByPath(path);
    if (!o) throw ScriptError("no object at '" + path + "'");
    return *o;
}

// The button a finger on this object presses: the object's own, or that of the nearest parent
// (a button's icon and label are part of it).
Button* buttonOf(GameObject& o) {
    for (GameObject* at = &o; at; at = at->parent())
        if (auto* b = at->GetComponent<Button>()) return b;
    return nullptr;
}

Button* heldButton(Runner& r, const std::string& path) {
    if (path.empty()) return nullptr;
    GameObject* o = r.engine().findByPath(path);
    return o ? o->GetComponent<Button>() : nullptr;
}

int run(Runner& r, const std::vector<Token>& a) {
    const int n = fingerNumber(a[0]);
    const std::string& what = a[1].text;
    auto& down = fingers();
    auto it = down.find(n);
    if (what == "down") {
        if (it != down.end()) throw ScriptError("finger " + std::to_string(n) + " is already down");
        Button* b = buttonOf(objectAt(r, a[2].text));
        if (!b) throw ScriptError("object '" + a[2].text + "' has no Button (nor a parent with one)");
        down[n] = b->gameObject().path();
        replay::pressButton(r.engine(), *b, DriverEvent::Kind::PointerDown);
        return 0;
    }
    if (it == down.end()) throw ScriptError("finger " + std::to_string(n) + " is not down");
    Button* held = heldButton(r, it->second);
    if (what == "move") {
        Button* over = buttonOf(objectAt(r, a[2].text));
        if (held && over != held) {
            it->second.clear();
            replay::pressButton(r.engine(), *held, DriverEvent::Kind::PointerUp);
        }
        return 0;
    }
    down.erase(it);
    if (held) {
        replay::pressButton(r.engine(), *held, DriverEvent::Kind::PointerUp);
        replay::pressButton(r.engine(), *held, DriverEvent::Kind::Click);
    }
    return 0;
}

std::optional<Json> query(Runner&, const std::string& q) {
    if (q != "fingers.down" && q != "fingers.held") return std::nullopt;
    Json out = Json::array();
    for (const auto& [n, path] : fingers()) {
        if (q == "fingers.down") out.push_back(n);
        else out.push_back(path.empty() ? "none" : path);
    }
    return out;
}

const bool registered [[maybe_unused]] = [] {
    Runner::addSetup([](Runner&) { fingers().clear(); });
    Runner::addCommand("finger", RunnerCommand{kUsage, check, run});
    Runner::addQuery(query);
    return true;
}();

}  // namespace

}  // namespace haul
