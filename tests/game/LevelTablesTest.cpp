// The per-level tables: objective texts over indices 0 to 20 and the four music sets.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "game/LevelTables.h"

using namespace haul;
using levels::LevelMusic;

// Compares the two level lookups with index tables written out here, and tries values just outside
// the ranges and at the int limits. A missing text is an empty optional, while missing music is
// the value None. The two ranges differ: texts reach index 20, music stops after 15.
TEST(LevelTables, ObjectiveTextsCoverIndicesZeroToTwentyOnly) {
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        auto text = levels::objectiveText(i);
        ASSERT_TRUE(text.has_value());
        EXPECT_FALSE(text->empty());
    }
    for (int i : {-1, 21, INT_MIN, INT_MAX}) EXPECT_FALSE(levels::objectiveText(i).has_value()) << i;
}

TEST(LevelTables, TheTextsOfOneAndTwelveAndFifteenOnEndWithOneBlank) {
    const std::set<int> withBlank{1, 12, 15, 16, 17, 18, 19, 20};
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        std::string_view text = *levels::objectiveText(i);
        EXPECT_EQ(text.back() == ' ', withBlank.contains(i));
        // A doubled blank at the end would also pass the check above, so the last two characters
        // are compared too.
        EXPECT_NE(text.substr(text.size() >= 2 ? text.size() - 2 : 0), "  ");
    }
    EXPECT_EQ(*levels::objectiveText(1), "Find Trailer and Connect With Truck Carefully ");
    EXPECT_EQ(*levels::objectiveText(15), "Pick & Drop The Passengers & Get 35 Dollars For Level Completion ");
}

TEST(LevelTables, MusicSetsByIndex) {
    struct Set {
        LevelMusic music;
        std::set<int> indices;
    };
    // Together the sets hold each index from 0 to 15 once. They follow no simple remainder: 4
    // shares a set with 3, and 13 with 12.
    const Set sets[] = {
        {LevelMusic::InGamePlay, {0, 5, 10, 15}},
        {LevelMusic::InGamePlaySound1, {1, 6, 11, 14}},
        {LevelMusic::InGamePlaySound2, {2, 7, 12, 13}},
        {LevelMusic::InGamePlaySound3, {3, 4, 8, 9}},
    };
    for (const Set& s : sets)
        for (int i : s.indices) EXPECT_EQ(levels::musicFor(i), s.music) << i;
}

TEST(LevelTables, NoMusicFromSixteenOnOrForANegativeIndex) {
    for (int i : {16, 17, 20, 21, INT_MAX, -1, -16, INT_MIN}) EXPECT_EQ(levels::musicFor(i), LevelMusic::None) << i;
}
