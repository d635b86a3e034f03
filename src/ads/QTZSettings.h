#pragma once
// The identifier record "QTZ Ids": who the game is (package, name, version, publisher brand)
// and the accounts of the two ad SDKs and the analytics services, for Android and iOS, plus a
// Windows-phone rating link. It ships as assets/resources/QTZ Ids.json and is read-only while
// the game runs: the record is read once per process, at the first getter call.
//
// A record file that is missing gives the defaults silently: every text field reads as its own
// name ("NAME", "AD_UNIT_ID_ANDROID", ...) and both brands as QTZ. A malformed one gives the
// same defaults and one log line naming the file and the fault.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/Brand.h"
#include "platform/RegistryFwd.h"

// The text fields of the record, in the order of the record (after the two brands).
// clang-format off
#define HAUL_QTZ_TEXT_FIELDS(X)                                                                          \
    X(ANDROID_PACKAGE) X(NAME) X(BUNDLE_VERSION) X(FLURRY_API_ANDROID) X(VANTOR_ADS_ANDROID)              \
    X(VANTOR_PROJECT_ID_ANDROID) X(ADMOB_PROJECT_ID_ANDROID) X(AD_UNIT_ID_ANDROID)                        \
    X(AD_UNIT_ID_INTERSTETIAL_ANDROID) X(AD_UNIT_ID_REWARDED_VIDEO_ANDROID) X(IOS_APP_ID) X(FLURRY_API_IOS) \
    X(VANTOR_ADS_IOS) X(AD_UNIT_ID_IOS) X(AD_UNIT_ID_INTERSTETIAL_IOS) X(AD_UNIT_ID_REWARDED_VIDEO_IOS)    \
    X(ADMOB_PROJECT_ID_IOS) X(VANTOR_PROJECT_ID_IOS) X(GOOGLE_ANALYTICS_TRACKER_ID_IOS)                   \
    X(GOOGLE_ANALYTICS_TRACKER_ID_ANDROID) X(RATE_US_WP8_URL)
// clang-format on

namespace haul {

class QTZSettings {
public:
    /// The name the record ships under, its folder in the authoring layout and its extension
    /// there; only the name is used while the game runs.
    static constexpr const char* cbSettingsAssetName = "QTZ Ids";
    static constexpr const char* cbSettingsPath = "QTZ/Resources";
    static constexpr const char* cbSettingsAssetExtension = ".asset";

    Brand APPLICATION_UPLOAD_BRAND_ANDROID = Brand::QTZ;
    Brand APPLICATION_UPLOAD_BRAND_IOS = Brand::QTZ;
#define HAUL_QTZ_DECLARE(F) std::string F = #F;
    HAUL_QTZ_TEXT_FIELDS(HAUL_QTZ_DECLARE)
#undef HAUL_QTZ_DECLARE

    /// The shared record, read on first use.
    static QTZSettings& Instance();

    static Brand getAPPLICATION_UPLOAD_BRAND_ANDROID() { return Instance().APPLICATION_UPLOAD_BRAND_ANDROID; }
    static Brand getAPPLICATION_UPLOAD_BRAND_IOS() { return Instance().APPLICATION_UPLOAD_BRAND_IOS; }
    // Setters write into the shared record, whichever record they are called on.
    void SetAPPLICATION_UPLOAD_BRAND_ANDROID(Brand br) { Instance().APPLICATION_UPLOAD_BRAND_ANDROID = br; }
    void SetAPPLICATION_UPLOAD_BRAND_IOS(Brand br) { Instance().APPLICATION_UPLOAD_BRAND_IOS = br; }
#define HAUL_QTZ_ACCESSORS(F)                            \
    static std::string get##F() { return Instance().F; } \
    void Set##F(std::string id) { Instance().F = std::move(id); }
    HAUL_QTZ_TEXT_FIELDS(HAUL_QTZ_ACCESSORS)
#undef HAUL_QTZ_ACCESSORS

    /// Saves the record in the authoring tools; nothing while the game runs.
    static void DirtyEditor() {}

    /// Where the record ships: the runtime sets assets/resources/QTZ Ids.json; nullopt means the
    /// build ships none. Drops a record already read, so the next getter reads this one.
    static void setRecordFile(std::optional<std::filesystem::path> file);

    /// The record in a file: the file's fields over the defaults. Throws std::runtime_error
    /// naming the fault (bad JSON, a field of the wrong kind, an unknown field or brand).
    static QTZSettings read(const std::filesystem::path& file);

    /// The text fields by name, in record order.
    static const std::vector<std::pair<const char*, std::string QTZSettings::*>>& textFields();

    static void registerType(TypeBuilder<QTZSettings>& t);

private:
    static std::unique_ptr<QTZSettings> instance;
    static std::optional<std::filesystem::path> recordFile;
};

}  // namespace haul
