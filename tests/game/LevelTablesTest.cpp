// The per-level tables as the level files give them: objective texts over indices 0 to 20, the
// four music sets, the rewards; and the catalog of level files itself (the player's folder
// after the shipped one, broken files, names).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "common/LevelCatalog.h"
#include "game/LevelTables.h"

using namespace haul;
using levels::LevelCatalog;
using levels::LevelMusic;

namespace {

// Checks the level catalog and the lookups by index that draw on it, first with the shipped folder
// alone and then with a player's folder behind it. The catalog is static state shared by the whole
// process, so the fixture sets its folders before each test and puts them back afterwards. Added
// files are numbered from 21 in order of file name, and a broken one keeps its index and carries
// its problem. An edit on disk shows only after refresh().
const std::filesystem::path kShipped = std::filesystem::path(HAUL_SOURCE_DIR) / "assets" / "scenes" / "levels";

class LevelTables : public ::testing::Test {
protected:
    void SetUp() override { LevelCatalog::setFolders(kShipped, {}); }
    // GoogleTest runs this even when an ASSERT ends the test early, so a temporary folder never
    // stays set for the next test.
    void TearDown() override { LevelCatalog::setFolders(kShipped, {}); }
};

}  // namespace

TEST_F(LevelTables, ObjectiveTextsCoverIndicesZeroToTwentyOnly) {
    EXPECT_EQ(LevelCatalog::count(), 21u);
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        auto text = levels::objectiveText(i);
        ASSERT_TRUE(text.has_value());
        EXPECT_FALSE(text->empty());
    }
    // The neighbours of the valid range and the extremes of int, where index arithmetic could wrap
    // into range.
    for (int i : {-1, 21, INT_MIN, INT_MAX}) EXPECT_FALSE(levels::objectiveText(i).has_value()) << i;
}

TEST_F(LevelTables, TheTextsOfOneAndTwelveAndFifteenOnEndWithOneBlank) {
    const std::set<int> withBlank{1, 12, 15, 16, 17, 18, 19, 20};
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        std::string_view text = *levels::objectiveText(i);
        EXPECT_EQ(text.back() == ' ', withBlank.contains(i));
        // Takes the last two characters, or the whole of a shorter text: without the size check
        // the subtraction would wrap to a huge start and substr would throw. A text ending in
        // "City " gives "y ", which passes.
        EXPECT_NE(text.substr(text.size() >= 2 ? text.size() - 2 : 0), "  ");
    }
    EXPECT_EQ(*levels::objectiveText(1), "Find Trailer and Connect With Truck Carefully ");
    EXPECT_EQ(*levels::objectiveText(7),
              "Drop The Loaded Materials on Destination & Load Other Materials From Dropped Location Then Go To "
              "Another Destination");
    EXPECT_EQ(*levels::objectiveText(14), "Find Petrol Pump in City For Refill Petrol");
    EXPECT_EQ(*levels::objectiveText(15), "Pick & Drop The Passengers & Get 35 Dollars For Level Completion ");
    EXPECT_EQ(*levels::objectiveText(20), "Pick & Drop The Passengers & Get 55 Dollars For Level Completion ");
}

TEST_F(LevelTables, MusicSetsByIndex) {
    struct Set {
        LevelMusic music;
        std::set<int> indices;
    };
    // Together the sets hold each index from 0 to 15 once. They follow no simple remainder (4 goes
    // with 3, and 14 with 11), so they are written out.
    const Set sets[] = {
        {LevelMusic::InGamePlay, {0, 5, 10, 15}},
        {LevelMusic::InGamePlaySound1, {1, 6, 11, 14}},
        {LevelMusic::InGamePlaySound2, {2, 7, 12, 13}},
        {LevelMusic::InGamePlaySound3, {3, 4, 8, 9}},
    };
    for (const Set& s : sets)
        for (int i : s.indices) EXPECT_EQ(levels::musicFor(i), s.music) << i;
}

TEST_F(LevelTables, NoMusicFromSixteenOnOrForANegativeIndex) {
    // Indices 16 to 20 are real levels without music, 21 is one past the last, and -16 would show
    // a negative index being folded into the range.
    for (int i : {16, 17, 20, 21, INT_MAX, -1, -16, INT_MIN}) EXPECT_EQ(levels::musicFor(i), LevelMusic::None) << i;
}

TEST_F(LevelTables, RewardsAndNamesByIndex) {
    // The rewards climb to 2500 at index 14 and drop to 35 at 15, where the passenger levels
    // begin; 35 and 55 are also the dollars named in the objective texts of 15 and 20.
    const int rewards[] = {500,  750,  1000, 1000, 1250, 1250, 1500, 1500, 1750, 1750, 2000,
                           2000, 2250, 2250, 2500, 35,   40,   45,   50,   45,   55};
    // A wrong count stops the test here, before the loop dereferences an entry that may not exist.
    ASSERT_EQ(LevelCatalog::count(), std::size(rewards));
    for (int i = 0; i < 21; ++i) {
        const levels::LevelEntry& e = *LevelCatalog::at(i);
        char name[16];
        std::snprintf(name, sizeof name, "Level%02d", i);
        EXPECT_EQ(e.reward, rewards[i]) << i;
        EXPECT_EQ(e.name, name);
        // Skipping the five letters of "Level" leaves the two digits: index 7 gives "Level07",
        // then "07", then "levels/level07.json".
        EXPECT_EQ(e.includeName(), "levels/level" + std::string(name + 5) + ".json");
        EXPECT_FALSE(e.added);
        EXPECT_TRUE(e.problem.empty()) << e.problem;
        EXPECT_FALSE(e.nextVehicle.empty()) << i;
    }
    EXPECT_EQ(LevelCatalog::at(0)->nextVehicle, "FLATBED TRAILER");
    EXPECT_EQ(LevelCatalog::at(20)->nextVehicle, "CITY BUS");
}

TEST_F(LevelTables, ThePlayersLevelsComeAfterTheShippedOnesByFileName) {
    const auto dir = std::filesystem::temp_directory_path() / ("haul-added-levels-" + std::to_string(::getpid()));
    // A run that stopped early may have left files under the same process id, and one stray level
    // would shift the indices below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name) << text; };
    // Written before a-hills.json on purpose: the order of creation must not decide the index.
    write("b-river.json", R"({"name": "River", "components": [
        {"type": "LevelInfo", "objective": "Cross the river ", "music": "InGamePlaySound2", "reward": 900,
         "nextVehicle": "FERRY"}]})");
    write("a-hills.json", R"({"name": "Hills", "components": [{"type": "MeshRenderer"}]})");
    write("c-broken.json", R"({"name": "Broken", "components": [)");
    write("d-music.json", R"({"name": "Odd", "components": [{"type": "LevelInfo", "music": "Disco"}]})");
    write("e-list.json", R"([1, 2])");
    write(".hidden.json", R"({"name": "Hidden"})");
    write("notes.txt", "not a level");
    LevelCatalog::setFolders(kShipped, dir);

    // Seven files are written and five count, 21 + 5 = 26: the hidden file and the text file are
    // passed over, the three faulty levels are not.
    ASSERT_EQ(LevelCatalog::count(), 26u);
    EXPECT_EQ(LevelCatalog::shippedCount(), 21u);
    struct Case {
        int index;
        const char* name;
        const char* problem;  // a part of it; nullptr for none
    };
    const Case cases[] = {
        {21, "Hills", nullptr},
        {22, "River", nullptr},
        {23, "", "c-broken.json: not valid JSON"},
        {24, "Odd", "d-music.json: LevelInfo: field 'music': \"Disco\" is none of"},
        {25, "", "e-list.json: expected one object with a \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const levels::LevelEntry& e = *LevelCatalog::at(c.index);
        EXPECT_TRUE(e.added);
        EXPECT_EQ(e.folder, dir);
        EXPECT_EQ(e.name, c.name);
        if (c.problem) EXPECT_NE(e.problem.find(c.problem), std::string::npos) << e.problem;
        else EXPECT_EQ(e.problem, "");
    }
    // A level without a LevelInfo has no objective, music or reward; one with it has its own.
    EXPECT_FALSE(levels::objectiveText(21).has_value());
    EXPECT_EQ(levels::musicFor(21), LevelMusic::None);
    EXPECT_EQ(*levels::objectiveText(22), "Cross the river ");
    EXPECT_EQ(levels::musicFor(22), LevelMusic::InGamePlaySound2);
    EXPECT_EQ(LevelCatalog::at(22)->reward, 900);
    EXPECT_EQ(LevelCatalog::at(22)->includeName(), "b-river.json");
    EXPECT_FALSE(levels::objectiveText(23).has_value());

    // A file changed on disk is read again at the next refresh; the hash names its text.
    const std::uint64_t before = LevelCatalog::at(22)->dataHash;
    write("b-river.json", R"({"name": "River", "components": [{"type": "LevelInfo", "reward": 901}]})");
    LevelCatalog::refresh();
    EXPECT_EQ(LevelCatalog::at(22)->reward, 901);
    EXPECT_NE(LevelCatalog::at(22)->dataHash, before);
    // Reading the same text through read() has to give the hash that the catalog holds for the
    // file.
    EXPECT_EQ(LevelCatalog::at(0)->dataHash, LevelCatalog::read(kShipped, "level00.json",
                                                                [] {
                                                                    std::ifstream in(kShipped / "level00.json");
                                                                    // Stream buffer iterators copy every byte; formatted
                                                                    // reading would skip blanks and line breaks and so
                                                                    // change the hash.
                                                                    return std::string(
                                                                        std::istreambuf_iterator<char>(in), {});
                                                                }())
                                                 .dataHash);
    std::filesystem::remove_all(dir);
}
