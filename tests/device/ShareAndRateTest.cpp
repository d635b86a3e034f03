// The share and rate texts come from the identifier record: exactly the name, and the store
// link followed by the package id with nothing between.
#include <gtest/gtest.h>

#include <fstream>

#include "DeviceFixture.h"
#include "ads/QTZSettings.h"
#include "device/ShareAndRate.h"

namespace haul::test {
namespace {

class ShareAndRateTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        std::ofstream(dir_ / "QTZ Ids.json") << R"({ "NAME": "Haul: Cargo Trucks", "ANDROID_PACKAGE": "com.example.haul" })";
        QTZSettings::setRecordFile(dir_ / "QTZ Ids.json");
    }
    void TearDown() override {
        QTZSettings::setRecordFile(std::nullopt);
        DeviceFixture::TearDown();
    }
};

TEST_F(ShareAndRateTest, SharesTheRecordsNameAndStorePage) {
    android();
    auto& share = engine_->createObject("ShareAndRate")->AddComponent<ShareAndRate>();
    frames(1);
    EXPECT_EQ(share.subject, "Haul: Cargo Trucks");
    EXPECT_EQ(share.body, "https://play.google.com/store/apps/details?id=com.example.haul");
    share.OnAndroidTextSharingClick();
    frames(1);
    auto has = [&](const std::string& entry) { return std::find(java().begin(), java().end(), entry) != java().end(); };
    EXPECT_TRUE(has("main call android.content.Intent#1.putExtra('android.intent.extra.SUBJECT', 'Haul: Cargo Trucks')"));
    EXPECT_TRUE(has("main call android.content.Intent#1.putExtra('android.intent.extra.TEXT', "
                    "'https://play.google.com/store/apps/details?id=com.example.haul')"));
    share.RateUs();
    EXPECT_EQ(engine_->recorder().urls, std::vector<std::string>{"market://details?id=com.example.haul"});
}

}  // namespace
}  // namespace haul::test
