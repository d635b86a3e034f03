#pragma once
// The per-level tables of the gameplay scenes, keyed by a 0-based level index: the objective
// text and the level music. Both come from the level files (their LevelInfo, read by
// common/LevelCatalog.h); the scene's per-level lists (level objects, showcase objects,
// rewards) are filled from the same files by LevelShelf.
#include <optional>
#include <string_view>

#include "common/LevelCatalog.h"

namespace haul::levels {

/// The objective text of a level index, blanks included, or none for an index without a
/// level file or whose file names no objective.
std::optional<std::string_view> objectiveText(int index);

/// The level music of an index, as its file names it; none for an index without a level file.
LevelMusic musicFor(int index);

/// The unlock rule of both modes: completing level index `played` while the mode's unlock
/// counter (its highest open index) is `counter` opens the next level, counter + 1 (saturating
/// at the largest int), unless `played` lies below the counter (a level played again), which
/// leaves it: nullopt.
std::optional<int> unlockAfter(int played, int counter);

}  // namespace haul::levels
