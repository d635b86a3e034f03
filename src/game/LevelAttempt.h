#pragma once
// Tells the host of the game (through platform/Attempt.h) that a level attempt begins when a
// gameplay scene starts, and how to read its end state: the result ("complete", "failed" while
// the failed panel shows, else "abandoned"), the level clock, the coins and the damages, with
// the player's vehicle as the object whose final pose counts. An easy-mode level with a best
// time has a ghost slot; a completed run whose time is the stored best is the slot's best.
namespace haul {

class GamePlayController;

class LevelAttempt {
public:
    static void begin(GamePlayController& controller);
};

}  // namespace haul
