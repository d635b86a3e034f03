// A play script is read whole before any window opens: the steps of the game's clock and of
// the ads take their words or are refused with the file and the line named.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/desktop/PlayScript.h"
#include "support/TempDir.h"

using haul::PlayScript;

TEST(PlayScriptRead, TheClockAndAdStepsTakeTheirWordsOrNameTheLine) {
    haul::TempDir dir("haul-play-script");
    const auto file = dir.path() / "s.play";
    struct Case {
        const char* line;
        const char* refused;  // nullptr: read
    };
    const Case cases[] = {
        {"wait_game 2.5", nullptr},
        {"wait_game soon", "'wait_game' takes a number"},
        {"wait_game -1", "'wait_game' takes a number"},
        {"expect_game_time 1500", nullptr},
        {"expect_game_time", "wrong number of words for 'expect_game_time'"},
        {"expect_ads none", nullptr},
        {"expect_ads some asked", nullptr},
        {"expect_ads none unasked", nullptr},
        {"expect_ads maybe", "'maybe' is not a choice of 'expect_ads'"},
        {"expect_ads some everyone", "'everyone' is not a choice of 'expect_ads'"},
        {"expect_ads some asked twice", "wrong number of words for 'expect_ads'"},
        {"expect_banners none", nullptr},
        {"expect_banners few", "'few' is not a choice of 'expect_banners'"},
        {"report_ads", nullptr},
        {"report_ads now", "wrong number of words for 'report_ads'"},
    };
    for (const Case& c : cases) {
        std::ofstream(file) << "wait 1\n" << c.line << "\n";
        std::string error;
        try {
            EXPECT_EQ(PlayScript::read(file).size(), 2u) << c.line;
        } catch (const std::runtime_error& e) { error = e.what(); }
        if (!c.refused) {
            EXPECT_EQ(error, "") << c.line;
            continue;
        }
        EXPECT_EQ(error, file.string() + ":2: " + c.refused) << c.line;
    }
}
