#include "game/LevelTables.h"

namespace haul::levels {

std::optional<std::string_view> objectiveText(int index) {
    if (index < 0 || index >= kObjectiveCount) return std::nullopt;
    return data::kObjectives[std::size_t(index)];
}

LevelMusic musicFor(int index) {
    // Compared as unsigned: a negative index is in no set.
    auto i = static_cast<unsigned>(index);
    return i < data::kMusic.size() ? data::kMusic[i] : LevelMusic::None;
}

}  // namespace haul::levels
