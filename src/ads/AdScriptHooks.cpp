// The ad code's commands and queries for test scripts (docs/runner.md):
//
//   ads record FILE|none    read "QTZ Ids" from FILE, or as a build without it
//   ads record text "JSON"  read it from a file of the data folder holding JSON
//   ads incentivized        AdInitializer.ShowVantorAdIncentivized with a callback that
//                           appends true or false to the list ads.played
//   ads wp8 host on|off     a Windows-phone host registers its three callbacks (they append
//                           wp8.* entries to the ads list) / removes them
//
// Queries: ads.played, ads.interstitial.wait (the seconds the next interstitial load waits
// after failed ones), and the identifier getters of QTZSettings and AdInitializer by name
// (QTZSettings.getNAME, AdInitializer.GetproductName).
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdInitializer.h"
#include "ads/AdManagerWP8.h"
#include "ads/QTZSettings.h"
#include "platform/Application.h"
#include "platform/Registry.h"
#include "platform/ScriptHooks.h"
#include "platform/Session.h"

namespace haul {

namespace {

using Json = nlohmann::json;
using Words = std::vector<ScriptWord>;

/// What the callbacks of `ads incentivized` were called with, in order.
std::vector<std::string>& played() {
    static std::vector<std::string> p;
    return p;
}

[[noreturn]] void usage(const std::string& form) { throw ScriptHooks::UsageError("usage: ads " + form); }

void record(const Words& a) {
    const char* form = "record FILE|none | record text \"JSON\"";
    if (a.size() == 2 && a[0].text == "text" && !a[0].quoted) {
        std::filesystem::path file = Application::persistentDataPath() / "QTZ Ids (script).json";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << a[1].text;
        QTZSettings::setRecordFile(file);
        return;
    }
    if (a.size() != 1) usage(form);
    if (a[0].text == "none" && !a[0].quoted) QTZSettings::setRecordFile(std::nullopt);
    else QTZSettings::setRecordFile(std::filesystem::path(a[0].text));
}

void incentivized(const Words& a) {
    if (!a.empty()) usage("incentivized");
    AdInitializer::ShowVantorAdIncentivized([](bool v) { played().push_back(v ? "true" : "false"); });
}

void wp8(const Words& a) {
    if (a.size() != 2 || a[0].text != "host" || (a[1].text != "on" && a[1].text != "off")) usage("wp8 host on|off");
    AdManagerWP8& host = AdManagerWP8::sharedManager();
    if (a[1].text == "on") {
        AdMobInterstitial interstitial;
        interstitial += [](const std::string& stream) { ScriptHooks::record("ads", "wp8.interstitial " + stream); };
        BannerHide hide;
        hide += [] { ScriptHooks::record("ads", "wp8.banner.hide"); };
        BannerShow show;
        show += [] { ScriptHooks::record("ads", "wp8.banner.show"); };
        host.setShowInterstitialInitDelegate(std::move(interstitial));
        host.setBannerHideEventDelegate(std::move(hide));
        host.setBannerShowEventDelegate(std::move(show));
    } else {
        host.setShowInterstitialInitDelegate({});
        host.setBannerHideEventDelegate({});
        host.setBannerShowEventDelegate({});
    }
}

std::optional<Json> query(const std::string& q) {
    if (q == "ads.played") return Json(played());
    if (q == "ads.played.count") return played().size();
    if (q == "ads.interstitial.wait") return AdInitializer::interstitialReloadWait();
    // The identifier getters, which return a value and change nothing.
    auto dot = q.find('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string typeName = q.substr(0, dot), opName = q.substr(dot + 1);
    if (typeName != "QTZSettings" && typeName != "AdInitializer") return std::nullopt;
    if (opName.rfind("get", 0) != 0 && opName.rfind("Get", 0) != 0) return std::nullopt;
    const TypeInfo* type = Registry::instance().find(typeName);
    const OpInfo* op = type ? type->op(opName) : nullptr;
    if (!op || !op->isStatic || op->arg != ArgKind::None || type->staticField(opName) || type->field(opName))
        return std::nullopt;
    return Registry::invoke(nullptr, *op, {});
}

const bool g_registered [[maybe_unused]] = [] {
    ScriptHooks::addCommand("ads record", record);
    ScriptHooks::addCommand("ads incentivized", incentivized);
    ScriptHooks::addCommand("ads wp8", wp8);
    ScriptHooks::addQuery(query);
    Session::onStart([](const Session::Start&) { played().clear(); });
    return true;
}();

}  // namespace

}  // namespace haul
