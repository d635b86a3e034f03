// The unlock rule of both modes, one table: the rule itself, and the controller booking it at
// completion into the mode's own counter.
#include <gtest/gtest.h>

#include <climits>

#include "common/PrefsKeys.h"
#include "game/GamePlayController.h"
#include "game/LevelTables.h"
#include "support/HeadlessGame.h"

using namespace haul;

namespace {

struct Case {
    int played;
    int counter;
    int after;  // the counter after the completion
};
const Case kCases[] = {
    {0, 0, 1},                    // the first level opens the second
    {5, 5, 6},                    // the newest open level opens the next
    {3, 5, 5},                    // a level played again opens nothing
    {9, 5, 6},                    // beyond the counter: one more, whichever level it was
    {19, 19, 20},                 // the last button's level opens index 20
    {-1, 0, 0},                   // below the counter
    {INT_MAX, INT_MAX, INT_MAX},  // saturates
};

}  // namespace

TEST(UnlockRule, OneRuleForBothModes) {
    for (const Case& c : kCases) {
        std::optional<int> next = levels::unlockAfter(c.played, c.counter);
        EXPECT_EQ(next.value_or(c.counter), c.after) << c.played << " " << c.counter;
        EXPECT_EQ(next.has_value(), c.played >= c.counter) << c.played << " " << c.counter;
    }
    struct Mode {
        const char* scene;
        keys::IntKey flag, level, counter, other;
    };
    const Mode modes[] = {
        {"GamePlay", keys::ChallangeMode, keys::SelectedLevel, keys::unLockLevels, keys::unLockEasyModeLevels},
        {"EasyModePlay", keys::EasyMode, keys::EasyModeLevel, keys::unLockEasyModeLevels, keys::unLockLevels},
    };
    HeadlessGame game;
    for (const Mode& m : modes)
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(m.scene) + " " + std::to_string(c.played) + " " + std::to_string(c.counter));
            keys::set(keys::ChallangeMode, 0);
            keys::set(keys::EasyMode, 0);
            keys::set(m.flag, 1);
            keys::set(m.level, c.played);
            keys::set(m.counter, c.counter);
            keys::set(m.other, 7);
            game.engine().loadSceneNow(m.scene);
            game.engine().runFrame(1.0 / 60);
            auto* controller = game.engine().findByPath("GamePlayController")->GetComponent<GamePlayController>();
            controller->levelCompletePanel_On();
            EXPECT_EQ(keys::get(m.counter), c.after);
            EXPECT_EQ(keys::get(m.other), 7);  // the other mode's counter stays
        }
}
