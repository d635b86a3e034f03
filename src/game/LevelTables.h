#pragma once
// The fixed per-level tables of the gameplay scenes: the objective text and the level music,
// both keyed by a 0-based level index. They are written with the levels, from one description
// (game/LevelData.h, by tools/levelgen); the scene-supplied lists (level objects, showcase
// objects, rewards) live in the scene files.
#include <optional>
#include <string_view>

#include "game/LevelData.h"

namespace haul::levels {

/// Level indices with an objective text: 0 to 20 (20 is reachable through the next-level choice).
inline constexpr int kObjectiveCount = kLevelCount;

/// The objective text of a level index, blanks included, or none outside 0 to 20.
std::optional<std::string_view> objectiveText(int index);

/// The level music of an index: four sets over indices 0 to 15, none for 16 and above or
/// for a negative index.
LevelMusic musicFor(int index);

}  // namespace haul::levels
