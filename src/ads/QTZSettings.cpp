/*
 * Builds the shared identifier record from a JSON file and serves it to the static getters and
 * setters. The first Instance call creates the defaults and, if a file is set and exists, replaces
 * them with the parsed record; later calls return the same object. Setters change that object in
 * memory and write no file. setRecordFile destroys it, so a reference from Instance must not be
 * kept across that call.
 */
#include "ads/QTZSettings.h"

#include <stdexcept>

#include "platform/JsonFile.h"
#include "platform/Registry.h"

namespace haul {

std::unique_ptr<QTZSettings> QTZSettings::instance;
std::optional<std::filesystem::path> QTZSettings::recordFile;

// The header's field list is expanded into pairs of key and member pointer, so NAME becomes
// {"NAME", &QTZSettings::NAME}. A text field added to that list is therefore read, given accessors
// and registered without further code.
const std::vector<std::pair<const char*, std::string QTZSettings::*>>& QTZSettings::textFields() {
#define HAUL_QTZ_ENTRY(F) {#F, &QTZSettings::F},
    static const std::vector<std::pair<const char*, std::string QTZSettings::*>> fields{
        HAUL_QTZ_TEXT_FIELDS(HAUL_QTZ_ENTRY)};
#undef HAUL_QTZ_ENTRY
    return fields;
}

namespace {

/// A brand written as its name ("QTZ3") or its number (3).
Brand brandOf(const Json& value, const std::string& field) {
    // The position of a name is its enum value, "QTZ3" at index 3 giving Brand(3), so the order
    // here must match Brand.
    static const char* names[] = {"QTZ", "QTZ1", "QTZ2", "QTZ3", "QTZ4", "QTZ5"};
    if (value.is_string())
        for (int i = 0; i < 6; ++i)
            if (value.get<std::string>() == names[i]) return Brand(i);
    // The range is tested as long long before narrowing to int, so a huge number cannot wrap into
    // a valid brand. 6, -1 and 2.0 are all refused.
    if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= 5)
        return Brand(value.get<int>());
    throw std::runtime_error("field '" + field + "' must be a brand, QTZ or QTZ1 to QTZ5, got " + value.dump());
}

}  // namespace

QTZSettings QTZSettings::read(const std::filesystem::path& file) {
    Json j = readJsonFile(file);
    if (!j.is_object())
        throw std::runtime_error(std::string("must be an object of fields, got ") + detail::jsonKind(j));
    QTZSettings record;
    for (auto& [key, value] : j.items()) {
        // rfind from position 0 can match only at the start, which makes this a prefix test; the
        // value of such a key is ignored.
        if (key.rfind("//", 0) == 0) continue;  // a comment
        if (key == "APPLICATION_UPLOAD_BRAND_ANDROID") {
            record.APPLICATION_UPLOAD_BRAND_ANDROID = brandOf(value, key);
            continue;
        }
        if (key == "APPLICATION_UPLOAD_BRAND_IOS") {
            record.APPLICATION_UPLOAD_BRAND_IOS = brandOf(value, key);
            continue;
        }
        bool known = false;
        for (auto& [name, member] : textFields()) {
            if (key != name) continue;
            if (!value.is_string())
                throw std::runtime_error("field '" + key + "' must be a text, got " + detail::jsonKind(value));
            record.*member = value.get<std::string>();
            known = true;
            break;
        }
        // One misspelt key fails the whole read, and Instance then uses the defaults for every
        // field, not the fields read so far.
        if (!known) throw std::runtime_error("unknown field '" + key + "'");
    }
    return record;
}

QTZSettings& QTZSettings::Instance() {
    if (instance) return *instance;
    instance = std::make_unique<QTZSettings>();
    if (recordFile && std::filesystem::exists(*recordFile)) {
        // An unreadable record is not reported: the defaults take its place (read() says why).
        try {
            *instance = read(*recordFile);
        } catch (const std::exception&) { *instance = QTZSettings(); }
    }
    return *instance;
}

void QTZSettings::setRecordFile(std::optional<std::filesystem::path> file) {
    recordFile = std::move(file);
    instance.reset();
}

void QTZSettings::registerType(TypeBuilder<QTZSettings>& t) {
    // The setters write into the shared record; with no record instance to call them on, they
    // are registered as static operations that do exactly that.
    t.op("getAPPLICATION_UPLOAD_BRAND_ANDROID", &QTZSettings::getAPPLICATION_UPLOAD_BRAND_ANDROID)
        .op(
            "SetAPPLICATION_UPLOAD_BRAND_ANDROID",
            +[](int br) { Instance().SetAPPLICATION_UPLOAD_BRAND_ANDROID(Brand(br)); })
        .op("getAPPLICATION_UPLOAD_BRAND_IOS", &QTZSettings::getAPPLICATION_UPLOAD_BRAND_IOS)
        .op(
            "SetAPPLICATION_UPLOAD_BRAND_IOS", +[](int br) { Instance().SetAPPLICATION_UPLOAD_BRAND_IOS(Brand(br)); });
// For NAME this registers getNAME and SetNAME. The + turns the captureless lambda into a plain
// function pointer.
#define HAUL_QTZ_REGISTER(F)             \
    t.op("get" #F, &QTZSettings::get##F) \
        .op(                             \
            "Set" #F, +[](std::string id) { Instance().Set##F(std::move(id)); });
    HAUL_QTZ_TEXT_FIELDS(HAUL_QTZ_REGISTER)
#undef HAUL_QTZ_REGISTER
    t.op("DirtyEditor", &QTZSettings::DirtyEditor);
}
HAUL_REGISTER_STATIC(QTZSettings)

}  // namespace haul
