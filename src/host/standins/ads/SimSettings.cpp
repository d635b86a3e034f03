/*
 * Reads the ad settings from a JSON object and derives the variant that leaves out ads nobody
 * asked for. read starts from the defaults and overwrites just what the object names, so an empty
 * object yields the defaults. Values are checked before they are taken, and the first unfit one or
 * unknown key throws, so a partly filled result never reaches the caller.
 */
#include "host/standins/ads/SimSettings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/JsonFile.h"
#include "platform/Registry.h"

namespace haul::sdk {

using Json = nlohmann::json;

// The match is exact: "Finished" gives nullopt, which read turns into an error naming the
// placement.
std::optional<ads::ShowResult> SimSettings::resultNamed(std::string_view name) {
    if (name == "finished") return ads::ShowResult::Finished;
    if (name == "skipped") return ads::ShowResult::Skipped;
    if (name == "failed") return ads::ShowResult::Failed;
    return std::nullopt;
}

SimSettings SimSettings::askedForOnly() const {
    SimSettings s = *this;
    s.interstitialLoads = false;
    s.bannerLoads = false;
    // From the default map this leaves "default" and "Banner" false and "rewardedVideo" true; a
    // "rewardedVideo" already set to false stays false.
    for (auto& [placement, ready] : s.videoReady)
        if (placement != "rewardedVideo") ready = false;
    return s;
}

namespace {

bool loadOutcome(const Json& v, const std::string& key) {
    // A value of another type, such as true, equals neither text and ends in the same error as a
    // wrong word.
    if (v == "ok") return true;
    if (v == "fail") return false;
    throw std::runtime_error("'" + key + "' must be \"ok\" or \"fail\"");
}

}  // namespace

SimSettings SimSettings::read(const std::filesystem::path& file) {
    Json j = readJsonFile(file);
    if (!j.is_object()) throw std::runtime_error("must be an object");
    SimSettings s;
    for (auto& [key, v] : j.items()) {
        // JSON has no comments of its own, so a key that starts with // serves as a note and its
        // value is ignored.
        if (key.rfind("//", 0) == 0) continue;
        if (key == "interstitialLoad") s.interstitialLoads = loadOutcome(v, key);
        else if (key == "bannerLoad") s.bannerLoads = loadOutcome(v, key);
        else if (key == "rewardedLoad") s.rewardedLoads = loadOutcome(v, key);
        else if (key == "videoReady") {
            if (!v.is_object()) throw std::runtime_error("'videoReady' must map placements to true or false");
            for (auto& [placement, ready] : v.items()) {
                if (!ready.is_boolean())
                    throw std::runtime_error("'videoReady." + placement + "' must be true or false");
                // Merges into the defaults: {"Banner": false} changes that placement and leaves
                // the other two ready.
                s.videoReady[placement] = ready.get<bool>();
            }
        } else if (key == "videoResult") {
            if (!v.is_object()) throw std::runtime_error("'videoResult' must map placements to results");
            for (auto& [placement, result] : v.items()) {
                auto r = result.is_string() ? resultNamed(result.get<std::string>()) : std::nullopt;
                if (!r) throw std::runtime_error("'videoResult." + placement + "' must be finished, skipped or failed");
                s.videoResult[placement] = *r;
            }
        } else if (key == "rewardedReward") {
            if (v.is_null()) {
                s.rewardedReward.reset();
                continue;
            }
            if (!v.is_object() || !v.contains("amount") || !v["amount"].is_number() || !v.contains("type") ||
                !v["type"].is_string())
                throw std::runtime_error("'rewardedReward' must be {\"amount\": NUMBER, \"type\": TEXT} or null");
            s.rewardedReward = ads::Reward{v["type"].get<std::string>(), v["amount"].get<double>()};
        } else if (key == "videoSeconds") {
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 600)
                throw std::runtime_error("'videoSeconds' must be a number of seconds from 0 to 600");
            s.videoSeconds = v.get<double>();
        } else {
            throw std::runtime_error("unknown setting '" + key + "'");
        }
    }
    return s;
}

}  // namespace haul::sdk
