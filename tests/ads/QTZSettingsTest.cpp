// The identifier record: defaults, reading once, malformed files, setters.
#include <gtest/gtest.h>

#include "ads/QTZSettings.h"
#include "AdFixture.h"

using namespace haul;
using haul::testing::AdFixture;

namespace {
class QTZSettingsTest : public AdFixture {};
}  // namespace

TEST_F(QTZSettingsTest, WithoutTheRecordEveryTextReadsAsItsNameAndBothBrandsAsQTZ) {
    EXPECT_EQ(QTZSettings::getNAME(), "NAME");
    EXPECT_EQ(QTZSettings::getANDROID_PACKAGE(), "ANDROID_PACKAGE");
    EXPECT_EQ(QTZSettings::getAPPLICATION_UPLOAD_BRAND_ANDROID(), Brand::QTZ);
    EXPECT_EQ(QTZSettings::getAPPLICATION_UPLOAD_BRAND_IOS(), Brand::QTZ);
    // Each entry pairs a field's name with a pointer to its member, so the loop checks every text
    // default without listing them.
    for (auto& [name, member] : QTZSettings::textFields()) EXPECT_EQ(QTZSettings::Instance().*member, name);
    // Adding or removing a text field means changing this count.
    EXPECT_EQ(QTZSettings::textFields().size(), 21u);
    EXPECT_TRUE(log().empty()) << "a missing record is not reported";
}

TEST_F(QTZSettingsTest, TheRecordIsReadOnceAndFieldsItLeavesOutKeepTheirDefaults) {
    // A key that starts with // is accepted as a note, although other unknown keys are refused. A
    // brand may be written as its name or as its number, so 5 reads as QTZ5.
    record(R"({ "// note": "a comment", "NAME": "Haul", "APPLICATION_UPLOAD_BRAND_ANDROID": "QTZ3",
                "APPLICATION_UPLOAD_BRAND_IOS": 5 })");
    EXPECT_EQ(QTZSettings::getNAME(), "Haul");
    EXPECT_EQ(QTZSettings::getAPPLICATION_UPLOAD_BRAND_ANDROID(), Brand::QTZ3);
    EXPECT_EQ(QTZSettings::getAPPLICATION_UPLOAD_BRAND_IOS(), Brand::QTZ5);
    EXPECT_EQ(QTZSettings::getBUNDLE_VERSION(), "BUNDLE_VERSION");
    // The file on disk changes, but without a call to setRecordFile the values already read stay
    // in use.
    record(R"({ "NAME": "Changed" })");
    EXPECT_EQ(QTZSettings::getNAME(), "Haul") << "looked up once per process";
    EXPECT_EQ(&QTZSettings::Instance(), &QTZSettings::Instance());
}

TEST_F(QTZSettingsTest, TheShippedRecordHoldsEveryFieldInItsForm) {
    QTZSettings r = QTZSettings::read(std::filesystem::path(HAUL_SOURCE_DIR) / "assets/resources/QTZ Ids.json");
    // A field missing from the file would keep its own name as its value, so any other value shows
    // that the record fills it.
    for (auto& [name, member] : QTZSettings::textFields()) EXPECT_NE(r.*member, name) << name;
    EXPECT_EQ(r.VANTOR_ADS_ANDROID.size(), 7u);
    EXPECT_EQ(r.VANTOR_PROJECT_ID_ANDROID.size(), 36u);
    EXPECT_EQ(r.ADMOB_PROJECT_ID_ANDROID.size(), 38u);
    // The first 27 characters, indexes 0 to 26, are the part that the ad units below must share.
    // Index 27 is the separator, ~ here and / in a unit, and 10 characters follow it to make 38.
    EXPECT_EQ(r.ADMOB_PROJECT_ID_ANDROID[27], '~');
    for (const std::string* unit :
         {&r.AD_UNIT_ID_ANDROID, &r.AD_UNIT_ID_INTERSTETIAL_ANDROID, &r.AD_UNIT_ID_REWARDED_VIDEO_ANDROID}) {
        EXPECT_EQ(unit->size(), 38u);
        EXPECT_EQ(unit->substr(0, 27), r.ADMOB_PROJECT_ID_ANDROID.substr(0, 27)) << "one publisher number";
        EXPECT_EQ((*unit)[27], '/');
    }
    EXPECT_EQ(r.FLURRY_API_ANDROID.size(), 20u);
}

TEST_F(QTZSettingsTest, AMalformedRecordGivesTheDefaultsSilentlyAndReadSaysWhy) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"{ \"NAME\": ", "is not JSON"},
        {"{ \"NAME\": \"Haul\",\n  \"BUNDLE_VERSION\": 1e999 }",
         "number overflow parsing '1e999' at line 2, column 25"},
        {"[1, 2]", "must be an object of fields"},
        {R"({ "NAME": 3 })", "field 'NAME' must be a text"},
        {R"({ "NAME": "Haul", "NAMES": "x" })", "unknown field 'NAMES'"},
        {R"({ "APPLICATION_UPLOAD_BRAND_ANDROID": "QTZ9" })",
         "field 'APPLICATION_UPLOAD_BRAND_ANDROID' must be a brand"},
        {R"({ "APPLICATION_UPLOAD_BRAND_IOS": 6 })", "field 'APPLICATION_UPLOAD_BRAND_IOS' must be a brand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        record(c.text);
        // Drops the record read for the last case; without it the getters would go on answering
        // from that one.
        QTZSettings::setRecordFile(dir_ / "resources" / "QTZ Ids.json");
        log().clear();
        // Some of the records hold a valid NAME of Haul beside the fault. It is not kept either:
        // one bad field turns the whole record back to its defaults.
        EXPECT_EQ(QTZSettings::getNAME(), "NAME");
        EXPECT_EQ(QTZSettings::getANDROID_PACKAGE(), "ANDROID_PACKAGE");
        EXPECT_EQ(QTZSettings::getAPPLICATION_UPLOAD_BRAND_ANDROID(), Brand::QTZ);
        EXPECT_TRUE(log().empty()) << "an unreadable record is not reported";
        try {
            // Reading the same file directly throws with the reason, which the getters above keep
            // to themselves.
            QTZSettings::read(dir_ / "resources" / "QTZ Ids.json");
            ADD_FAILURE() << "read takes a malformed record";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST_F(QTZSettingsTest, ASetterOnAnyRecordWritesIntoTheSharedOne) {
    QTZSettings other;
    other.SetNAME("Written");
    other.SetAPPLICATION_UPLOAD_BRAND_ANDROID(Brand::QTZ2);
    // The object the setter was called on keeps its default; only the record behind the static
    // getters changes.
    EXPECT_EQ(other.NAME, "NAME");
    EXPECT_EQ(QTZSettings::getNAME(), "Written");
    EXPECT_EQ(QTZSettings::getAPPLICATION_UPLOAD_BRAND_ANDROID(), Brand::QTZ2);
}
