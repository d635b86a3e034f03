// The build's outbound addresses.
#include <gtest/gtest.h>

#include "ads/OutboundLinks.h"
#include "AdFixture.h"

using namespace haul;
using haul::testing::AdFixture;

namespace {
class OutboundLinksTest : public AdFixture {};
}  // namespace

TEST_F(OutboundLinksTest, TheShippedAddressesHaveTheirForms) {
    const OutboundLinks& l = OutboundLinks::get();
    // A find result of 0 means that the address begins with the text, not merely that it contains
    // it.
    EXPECT_EQ(l.storeAppPage.find("https://"), 0u);
    EXPECT_NE(l.storeAppPage.find("/store/apps/details?id="), std::string::npos);
    // The address ends at the equals sign, so an app's id can be appended to it directly.
    EXPECT_EQ(l.storeAppPage.back(), '=');
    for (const std::string* page : {&l.moreAppsFirstAccount, &l.moreAppsSecondAccount}) {
        EXPECT_NE(page->find("/store/apps/developer?id="), std::string::npos);
        EXPECT_EQ(page->find(' '), std::string::npos) << "blanks are written as +";
    }
    EXPECT_NE(l.moreAppsFirstAccount, l.moreAppsSecondAccount);
    EXPECT_NE(l.privacyPolicyFirst, l.privacyPolicySecond);
    EXPECT_EQ(l.rateLink, "market://details?id=");
    EXPECT_EQ(l.shareLink.find("https://"), 0u);
}

TEST_F(OutboundLinksTest, AMissingOrMalformedFileIsOneLineAndNoAddresses) {
    // The null case leaves the file missing. The third text is valid JSON with a single address,
    // and even that address must not be kept.
    const char* cases[] = {nullptr, "not json", R"({ "storeAppPage": "https://x/?id=" })", R"({ "storeAppPage": 1 })"};
    for (const char* text : cases) {
        SCOPED_TRACE(text ? text : "missing");
        auto file = dir_ / "links.json";
        std::filesystem::remove(file);
        if (text) std::ofstream(file) << text;
        // Makes the next get read again, so each case logs a line of its own.
        OutboundLinks::setFile(file);
        log().clear();
        EXPECT_TRUE(OutboundLinks::get().storeAppPage.empty());
        // The failure is remembered too: a second get adds no second line.
        OutboundLinks::get();
        ASSERT_EQ(log().size(), 1u);
        EXPECT_NE(log()[0].find(file.string()), std::string::npos) << log()[0];
    }
}
