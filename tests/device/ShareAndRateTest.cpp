// The share and rate texts come from the build's settings: exactly the record's name, and the
// store links followed by the package id with nothing between.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "DeviceFixture.h"
#include "ads/OutboundLinks.h"
#include "ads/QTZSettings.h"
#include "device/ShareAndRate.h"

namespace haul::test {
namespace {

// The fixture writes a settings record and a links file into the test's directory and points the
// two static settings classes at them before any component exists. The component builds its
// subject and body from those values when it starts, and the test compares them, the recorded Java
// calls and the opened link with exact strings.
class ShareAndRateTest : public DeviceFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates dir_, where both files go.
        DeviceFixture::SetUp();
        std::ofstream(dir_ / "QTZ Ids.json")
            << R"({ "NAME": "Haul: Cargo Trucks", "ANDROID_PACKAGE": "com.example.haul" })";
        QTZSettings::setRecordFile(dir_ / "QTZ Ids.json");
        std::ifstream shipped(std::filesystem::path(HAUL_SOURCE_DIR) / "assets/resources/OutboundLinks.json");
        // Only the two store links are replaced; the other keys keep their shipped values.
        auto links = nlohmann::json::parse(shipped);
        links["shareLink"] = "https://store.example/app?id=";
        links["rateLink"] = "store://app?id=";
        std::ofstream(dir_ / "OutboundLinks.json") << links.dump();
        OutboundLinks::setFile(dir_ / "OutboundLinks.json");
    }
    void TearDown() override {
        // The overrides are static and would outlast this test, so they are cleared before the
        // base class deletes the files they name.
        QTZSettings::setRecordFile(std::nullopt);
        OutboundLinks::setFile(std::nullopt);
        DeviceFixture::TearDown();
    }
};

TEST_F(ShareAndRateTest, SharesTheRecordsNameAndStorePage) {
    android();
    auto& share = engine_->createObject("ShareAndRate")->AddComponent<ShareAndRate>();
    frames(1);
    EXPECT_EQ(share.subject, "Haul: Cargo Trucks");
    EXPECT_EQ(share.body, "https://store.example/app?id=com.example.haul");
    share.OnAndroidTextSharingClick();
    frames(1);
    // Whole entries are compared, so a stray character between link and package id fails the test.
    auto has = [&](const std::string& entry) { return std::find(java().begin(), java().end(), entry) != java().end(); };
    EXPECT_TRUE(
        has("main call android.content.Intent#1.putExtra('android.intent.extra.SUBJECT', 'Haul: Cargo Trucks')"));
    EXPECT_TRUE(
        has("main call android.content.Intent#1.putExtra('android.intent.extra.TEXT', "
            "'https://store.example/app?id=com.example.haul')"));
    share.RateUs();
    EXPECT_EQ(recorded_.urls, std::vector<std::string>{"store://app?id=com.example.haul"});
}

}  // namespace
}  // namespace haul::test
