#pragma once
// How many levels there are and which indices the screens offer. Written by
// tools/levelgen/levelgen.py from tools/levelgen/levels.py.

namespace haul::levels {

/// Level indices 0 to 20 exist (levels, objective texts, rewards).
inline constexpr int kLevelCount = 21;
/// The level selection screens offer indices 0 to 19; the next-level choice reaches one more.
inline constexpr int kSelectableLevels = 20;
inline constexpr int kLastSelectableLevel = kSelectableLevels - 1;
/// The selection screens' choices after their level buttons: back to the mode selection, and
/// a choice that only clicks.
inline constexpr int kBackChoice = kSelectableLevels;
inline constexpr int kClickOnlyChoice = kSelectableLevels + 1;

}  // namespace haul::levels
