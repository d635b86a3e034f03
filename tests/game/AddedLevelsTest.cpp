// Levels a player adds: a level file dropped into the data folder's levels/ is offered by the
// selection screens' further-levels page and plays in `haul sim` without a rebuild; a broken
// one shows its fault in the gameplay scene, whose button leads back to the menu. And the
// recordings: a replay names its level by the level's data, so that changing another level
// keeps it verifying while changing its own says so and exits 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/Shell.h"
#include "support/TempDir.h"

using namespace haul;
namespace fs = std::filesystem;

namespace {

// Runs the built program as a shell command and judges it by its exit status and its output, with
// the error stream merged in. The AddedLevels fixture gives each test a data folder of its own,
// into which level files and scripts are written before a run, and the scripts do most of the
// checking with their expect lines. The replay tests record a drive with sim --record and then run
// replay --verify, expecting 0 while the recorded level is unchanged and 2 once it has changed or
// cannot be found.
const fs::path kSource = HAUL_SOURCE_DIR;

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The parent folder is made first because an ofstream creates no directories, and a new data
// folder has no levels/ yet. The stream is a temporary, closed at the end of its statement, so the
// text is on disk before another process reads it.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Level 0's objects under another name and LevelInfo: a level as a player would make one.
std::string riverLevel() {
    nlohmann::json level = readJson(kSource / "assets/scenes/levels/level00.json");
    level["name"] = "River";
    // Overwrites the first component, so level00.json has to keep its LevelInfo at index 0. The
    // blank at the end of the objective is deliberate: the script below expects it on screen
    // unchanged.
    level["components"][0] = {{"type", "LevelInfo"},
                              {"objective", "Cross the river town "},
                              {"music", "InGamePlaySound2"},
                              {"reward", 777},
                              {"nextVehicle", "FERRY"}};
    return level.dump(1);
}

class AddedLevels : public ::testing::Test {
protected:
    TempDir data_{"haul-added-levels"};
    ShellResult sim(const std::string& script, const std::string& env = {}) {
        // Each call overwrites the script of the call before. The paths are quoted for the shell,
        // and env goes in front of the command as an assignment for that one run.
        writeText(data_.path() / "script.sim", script);
        return runShell(env + " '" HAUL_BINARY "' sim --data-dir '" + data_.path().string() + "' '" +
                        (data_.path() / "script.sim").string() + "' 2>&1");
    }
};

}  // namespace

TEST_F(AddedLevels, ADroppedLevelIsOfferedBeyondTheTwentyButtonsAndPlays) {
    // The shipped levels take indices 0 to 20, so river.json becomes index 21, and buttons count
    // from 1, which makes it Level22. A counter of 3 opens indices 0 to 3: Level04 can be pressed
    // and Level05 cannot. On the further page Level21, the shipped index 20, is locked by the same
    // counter, while the added level is open regardless of it.
    writeText(data_.path() / "levels/river.json", riverLevel());
    ShellResult r = sim(R"(prefs set_int ChallangeMode 1
prefs set_int unLockLevels 3
load ChallangeLevelSelection
frames 2
expect /Canvas/MoreLevels.active == true
expect Button@/Canvas/Levels/Level04.interactable == true
expect Button@/Canvas/Levels/Level05.interactable == false
click /Canvas/MoreLevels
frames 1
expect /Canvas/MorePage.active == true
expect MoreLevels.buttons.count == 2
expect /Canvas/MorePage/PageText.text == "Levels 21 to 22 of 22"
expect Button@/Canvas/MorePage/Grid/Level21.interactable == false
expect Button@/Canvas/MorePage/Grid/Level22.interactable == true
print /Canvas/MorePage/Grid/Level22.text
expect /Canvas/MorePage/Next.active == false
click /Canvas/MorePage/Close
frames 1
expect /Canvas/MorePage.active == false
click /Canvas/MoreLevels
frames 1
click /Canvas/MorePage/Grid/Level22
advance 3
expect scene == GamePlay
expect prefs.int.SelectedLevel == 21
expect /Levels/River.active == true
expect /Levels/Level00.active == false
expect GamePlayController.levelsList.count == 22
expect GamePlayController.levelRewards[21] == 777
print GamePlayController.nextCar[21].text
expect audio has "music ingameSound2"
call GamePlayController.levelObjectives
expect GamePlayController.objectiveText.text == "Cross the river town "
call GamePlayController.objectivePanel_Off
key up down
advance 2
expect VehicleController.speed > 7
key up up
expect errors.count == 0

# The easy mode's screen offers it too; without added levels neither shows the button.
load EasyLevelSelection
frames 2
expect /Canvas/MoreLevels.active == true
)");
    EXPECT_EQ(r.status, 0) << r.out;
    // The button's text has two lines, number and then name, so the printed text is matched across
    // the line break.
    EXPECT_NE(r.out.find("Level 22\nRiver\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("NEXT VEHICLE\nFERRY\n"), std::string::npos) << r.out;

    // The next run is a new process that reads the folder afresh, so the level is gone without any
    // refresh.
    fs::remove(data_.path() / "levels/river.json");
    r =
        sim("load ChallangeLevelSelection\nframes 2\nexpect /Canvas/MoreLevels.active == false\n"
            "load EasyLevelSelection\nframes 2\nexpect /Canvas/MoreLevels.active == false\n");
    EXPECT_EQ(r.status, 0) << r.out;  // level 20 alone is reached by the next-level choice
}

TEST_F(AddedLevels, ABrokenLevelFileShowsItsFaultAndLeadsBackToTheMenu) {
    // This file is valid JSON with an unknown component type, the next one stops in the middle of
    // a key. By file name broken.json gets index 21 and cut.json 22, the values the script puts
    // into SelectedLevel.
    writeText(data_.path() / "levels/broken.json",
              R"({"name": "Broken", "children": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    writeText(data_.path() / "levels/cut.json", R"({"name": "Cut", "compo)");
    // The fault names the file by its full path, known only at run time, so the path is spliced
    // between the pieces of the script. The first fault is compared whole, the second only by its
    // start.
    const std::string levels = (data_.path() / "levels").string();
    ShellResult r = sim(R"(prefs set_int ChallangeMode 1
prefs set_int SelectedLevel 21
load GamePlay
frames 2
expect /Canvas/BrokenLevelPanel.active == true
expect /Canvas/BrokenLevelPanel/Problem.text == ")" +
                        levels + R"(/broken.json: object 'Broken/A': unknown component type 'NoSuchThing'"
click /Canvas/BrokenLevelPanel/MainMenu
advance 6
expect scene == MainMenu

prefs set_int SelectedLevel 22
load GamePlay
frames 2
expect /Canvas/BrokenLevelPanel/Problem.text starts ")" +
                        levels + R"(/cut.json: not valid JSON"

# The other levels play as before.
prefs set_int SelectedLevel 3
load GamePlay
frames 2
expect /Canvas/BrokenLevelPanel.active == false
expect /Levels/Level03.active == true
)");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(LevelReplays, ChangingAnotherLevelKeepsAReplayVerifyingAndChangingItsOwnSaysSo) {
    TempDir dir{"haul-level-replays"};
    const fs::path assets = dir.path() / "assets";
    fs::create_directories(assets);
    fs::copy(kSource / "assets/scenes", assets / "scenes", fs::copy_options::recursive);
    // Only the scenes get edited, so they alone are copied and the source tree stays as it is; the
    // other folders are linked.
    for (const char* folder : {"sprites", "sounds", "resources", "fonts"})
        if (fs::exists(kSource / "assets" / folder))
            fs::create_directory_symlink(kSource / "assets" / folder, assets / folder);
    const std::string env = "HAUL_ASSETS='" + assets.string() + "' ";
    const std::string file = (dir.path() / "level0.haulreplay").string();
    const std::string verify = env + "'" HAUL_BINARY "' replay --verify --quiet '" + file + "' 2>&1";

    ShellResult r = runShell(env + "'" HAUL_BINARY "' sim --record '" + file + "' '" +
                             (kSource / "tests/replays/challenge_level00.sim").string() + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    // Verified once before anything changes, so that a later failure can be put down to the edit.
    r = runShell(verify);
    EXPECT_EQ(r.status, 0) << r.out;

    // Another level moved: level 0's recording does not see it.
    auto move = [&](const char* level) {
        const fs::path path = assets / "scenes/levels" / level;
        nlohmann::json j = readJson(path);
        // A shift of 1 in the first coordinate leaves a level that still loads but whose data
        // differs.
        j["position"][0] = j["position"][0].get<double>() + 1;
        std::ofstream(path) << j.dump(1);
    };
    move("level05.json");
    // The shipped folder also gains a level, which must not disturb the recording of level 0
    // either.
    writeText(assets / "scenes/levels/level21.json", riverLevel());
    r = runShell(verify);
    EXPECT_EQ(r.status, 0) << r.out;

    // Its own level changed: one line, exit 2, and no word of a difference.
    move("level00.json");
    r = runShell(verify);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("the level has changed since the recording (recorded on levels/level00.json "),
              std::string::npos)
        << r.out;
    // One line break in the whole output means that the message stands alone, with no report of a
    // comparison after it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(r.out.find("differs"), std::string::npos) << r.out;
}

TEST_F(AddedLevels, AReplayOfAnAddedLevelVerifiesWithThePlayersLevels) {
    writeText(data_.path() / "levels/river.json", riverLevel());
    writeText(data_.path() / "drive.sim",
              "prefs set_int ChallangeMode 1\nprefs set_int SelectedLevel 21\nload GamePlay\n"
              "frames 2\nkey up down\nadvance 2\nkey up up\nframes 10\n");
    const std::string file = (data_.path() / "river.haulreplay").string();
    ShellResult r = runShell("'" HAUL_BINARY "' sim --data-dir '" + data_.path().string() + "' --record '" + file +
                             "' '" + (data_.path() / "drive.sim").string() + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    // Verifying needs the same data folder as recording, since the replay holds the level's name
    // and not a way to find the player's folder.
    r = runShell("'" HAUL_BINARY "' replay --verify --quiet --data-dir '" + data_.path().string() + "' '" + file +
                 "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    // An empty data folder has no river.json, so the verification ends with 2 and names the file
    // it was recorded on.
    TempDir other{"haul-no-levels"};
    r = runShell("'" HAUL_BINARY "' replay --verify --quiet --data-dir '" + other.path().string() + "' '" + file +
                 "' 2>&1");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("recorded on river.json "), std::string::npos) << r.out;
}
