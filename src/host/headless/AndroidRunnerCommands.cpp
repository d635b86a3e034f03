// The runner's Android and developer-tools controls:
//   android on|off                 the game runs as on Android (the simulated Java bridge) or not
//   android plugin present|absent  whether the immersive-mode plugin's instance() gives an object
//   android focus gained|lost      the application's focus changes
//   android pause on|off           the application is paused or resumed
//   devtools on|off                the developer camera, in the loaded scene and in later ones
// and the queries java[I] (one entry of the `java` list), android.immersive and android.pinned
// (the plugin's device state). Each run starts off Android, with the plugin present and the
// developer tools off, as a fresh process would.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Session.h"
#include "platform/JavaBridge.h"
#include "runtime/core/Engine.h"
#include "host/headless/HeadlessApp.h"
#include "host/headless/Runner.h"
#include "host/standins/android/SimulatedJavaBridge.h"

namespace haul {

namespace {

std::shared_ptr<SimulatedJavaBridge>& simulated() {
    static std::shared_ptr<SimulatedJavaBridge> bridge;
    return bridge;
}

bool choice(const std::vector<Token>& args, std::size_t at, const char* yes, const char* no, const char* usage) {
    if (args.size() == at + 1 && args[at].text == yes) return true;
    if (args.size() == at + 1 && args[at].text == no) return false;
    throw ScriptError(std::string("usage: ") + usage);
}

void android(Runner& r, const std::vector<Token>& args) {
    const char* usage =
        "android on|off | android plugin present|absent | android focus gained|lost | android pause on|off";
    if (args.empty()) throw ScriptError(std::string("usage: ") + usage);
    const std::string& what = args[0].text;
    if (args.size() == 1 && (what == "on" || what == "off")) {
        bool on = what == "on";
        r.app().setPlatform(on ? RuntimePlatform::Android : RuntimePlatform::Desktop);
        Java::setBridge(on ? simulated().get() : nullptr);
    } else if (what == "plugin") {
        simulated()->setPluginPresent(choice(args, 1, "present", "absent", "android plugin present|absent"));
    } else if (what == "focus") {
        r.engine().notifyFocus(choice(args, 1, "gained", "lost", "android focus gained|lost"));
    } else if (what == "pause") {
        r.engine().notifyPause(choice(args, 1, "on", "off", "android pause on|off"));
    } else {
        throw ScriptError(std::string("usage: ") + usage);
    }
}

void devtools(Runner&, const std::vector<Token>& args) {
    Session::setDevTools(choice(args, 0, "on", "off", "devtools on|off"));
}

std::optional<nlohmann::json> query(Runner& r, const std::string& q) {
    if (q == "android.immersive") return simulated()->immersive();
    if (q == "android.pinned") return simulated()->pinned();
    if (q.rfind("java[", 0) == 0 && q.size() > 6 && q.back() == ']') {
        const std::string digits = q.substr(5, q.size() - 6);
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            throw ScriptError("bad index in '" + q + "'");
        const auto& list = r.recorder().java;
        std::size_t i = std::stoul(digits);
        if (i >= list.size())
            throw ScriptError("index " + digits + " is outside 'java' (length " + std::to_string(list.size()) + ")");
        return list[i];
    }
    return std::nullopt;
}

void setUp(Runner&) {
    simulated() = std::make_shared<SimulatedJavaBridge>();
    Java::setBridge(nullptr);
}

const bool registered [[maybe_unused]] = [] {
    Runner::addCommand(
        "android", "android on|off | android plugin present|absent | android focus gained|lost | android pause on|off",
        android);
    Runner::addCommand("devtools", "devtools on|off", devtools);
    Runner::addQuery(query);
    Runner::addSetup(setUp);
    return true;
}();

}  // namespace

}  // namespace haul
