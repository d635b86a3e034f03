#pragma once
// The fixed per-level tables of the gameplay scenes: the objective text and the level music,
// both keyed by a 0-based level index. The scene-supplied lists (level objects, showcase
// objects, rewards) live in the scene files.
#include <optional>
#include <string_view>

namespace haul::levels {

/// Level indices with an objective text: 0 to 20 (20 is reachable through the next-level choice).
inline constexpr int kObjectiveCount = 21;

/// The objective text of a level index, blanks included, or none outside 0 to 20.
std::optional<std::string_view> objectiveText(int index);

/// Which SoundController music operation a level index starts.
enum class LevelMusic { None, InGamePlay, InGamePlaySound1, InGamePlaySound2, InGamePlaySound3 };

/// The level music of an index: four sets over indices 0 to 15, none for 16 and above or
/// for a negative index.
LevelMusic musicFor(int index);

}  // namespace haul::levels
