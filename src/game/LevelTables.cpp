/*
 * Answers per-level questions from the catalog, treating a level with a problem as having no text
 * or music.
 */
#include "game/LevelTables.h"

#include "common/Money.h"

namespace haul::levels {

std::optional<std::string_view> objectiveText(int index) {
    const LevelEntry* level = LevelCatalog::at(index);
    if (!level || !level->hasInfo || !level->problem.empty()) return std::nullopt;
    return std::string_view(level->objective);
}

LevelMusic musicFor(int index) {
    const LevelEntry* level = LevelCatalog::at(index);
    return level && level->problem.empty() ? level->music : LevelMusic::None;
}

std::optional<int> unlockAfter(int played, int counter) {
    // With counter 3, completing level 3 gives 4, and completing level 2 gives nullopt.
    if (played < counter) return std::nullopt;
    return money::SaturatingAdd(counter, 1);
}

}  // namespace haul::levels
