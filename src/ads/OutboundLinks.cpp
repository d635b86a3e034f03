/*
 * Reads the outbound addresses strictly and serves them leniently. read rejects a file with any
 * fault, while get turns that fault into a log line and hands out empty addresses. The result,
 * good or empty, is kept until setFile drops it.
 */
#include "ads/OutboundLinks.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/JsonFile.h"
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace haul {

std::optional<OutboundLinks> OutboundLinks::loaded;
std::optional<std::filesystem::path> OutboundLinks::file;

OutboundLinks OutboundLinks::read(const std::filesystem::path& path) {
    nlohmann::json j = readJsonFile(path);
    if (!j.is_object()) throw std::runtime_error("must be an object of addresses");
    OutboundLinks links;
    // The one table of accepted keys: it drives both the parsing and the completeness check, so a
    // new address needs its member and a row here.
    const std::vector<std::pair<const char*, std::string OutboundLinks::*>> fields{
        {"storeAppPage", &OutboundLinks::storeAppPage},
        {"moreAppsFirstAccount", &OutboundLinks::moreAppsFirstAccount},
        {"moreAppsSecondAccount", &OutboundLinks::moreAppsSecondAccount},
        {"privacyPolicyFirst", &OutboundLinks::privacyPolicyFirst},
        {"privacyPolicySecond", &OutboundLinks::privacyPolicySecond},
        {"facebookPage", &OutboundLinks::facebookPage},
        {"twitterPage", &OutboundLinks::twitterPage},
        {"shareLink", &OutboundLinks::shareLink},
        {"rateLink", &OutboundLinks::rateLink},
    };
    for (auto& [key, value] : j.items()) {
        if (key.rfind("//", 0) == 0) continue;
        bool known = false;
        for (auto& [name, member] : fields) {
            if (key != name) continue;
            if (!value.is_string()) throw std::runtime_error("address '" + key + "' must be a text");
            links.*member = value.get<std::string>();
            known = true;
        }
        if (!known) throw std::runtime_error("unknown address '" + key + "'");
    }
    // An address given as "" counts as lacking, just like an absent key.
    for (auto& [name, member] : fields)
        if ((links.*member).empty()) throw std::runtime_error(std::string("lacks the address '") + name + "'");
    return links;
}

const OutboundLinks& OutboundLinks::get() {
    if (loaded) return *loaded;
    // Stored before reading, so a failed read leaves empty addresses and is not tried again. The
    // thrown texts are sentence ends: without a file the line says "OutboundLinks.json is not part
    // of this build; no address will open".
    loaded.emplace();
    try {
        if (!file) throw std::runtime_error("is not part of this build");
        *loaded = read(*file);
    } catch (const std::exception& e) {
        Debug::Log("The outbound links file " + (file ? file->string() : std::string("OutboundLinks.json")) + " " +
                   e.what() + "; no address will open");
    }
    return *loaded;
}

// Destroys the object that get returned, so references to it must not be kept across this call.
void OutboundLinks::setFile(std::optional<std::filesystem::path> f) {
    file = std::move(f);
    loaded.reset();
}

}  // namespace haul
