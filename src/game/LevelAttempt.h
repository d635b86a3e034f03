#pragma once
// Tells the host of the game (through platform/Attempt.h) that a level attempt begins when a
// gameplay scene starts, and how to read its end state: the result ("complete", "failed" while
// the failed panel shows, else "abandoned"), the level clock, the coins and the damages, with
// the player's vehicle as the object whose final pose counts.
namespace haul {

class GamePlayController;

class LevelAttempt {
public:
    static void begin(GamePlayController& controller);
};

}  // namespace haul
