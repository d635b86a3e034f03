#include "game/LevelTables.h"

#include <array>

namespace haul::levels {

namespace {
// Several texts end with one blank; it is part of the text.
constexpr std::array<std::string_view, kObjectiveCount> kObjectives{
    "Find Petrol Pump in City For Refill Petrol",
    "Find Trailer and Connect With Truck Carefully ",
    "Go To Loading Destination With trailer & Load Oil Drums in Container",
    "Go To Destination & Unload Props & Drop The Trailer",
    "Find Loaded Trailer & Connect With Truck",
    "Go To City & Unload Loaded Materials on Destination",
    "Find Trailer & Pick Materials From Another Location",
    "Drop The Loaded Materials on Destination & Load Other Materials From Dropped Location Then Go To Another "
    "Destination",
    "Drive Car & Load on Trailer",
    "Drive Car & Load on Trailer",
    "Drop Cars Loaded Trailer on Destination",
    "Find Petrol Pump in City For Refill Petrol",
    "Find Trailer and Connect With Truck Carefully ",
    "Go To Loading Destination With trailer & Load Oil Drums in Container",
    "Find Petrol Pump in City For Refill Petrol",
    "Pick & Drop The Passengers & Get 35 Dollars For Level Completion ",
    "Pick & Drop The Passengers & Get 40 Dollars For Level Completion ",
    "Pick & Drop The Passengers & Get 45 Dollars For Level Completion ",
    "Pick & Drop The Passengers & Get 50 Dollars For Level Completion ",
    "Pick & Drop The Passengers & Get 45 Dollars For Level Completion ",
    "Pick & Drop The Passengers & Get 55 Dollars For Level Completion ",
};

constexpr std::array<LevelMusic, 16> kMusic{
    LevelMusic::InGamePlay,       LevelMusic::InGamePlaySound1, LevelMusic::InGamePlaySound2,
    LevelMusic::InGamePlaySound3, LevelMusic::InGamePlaySound3, LevelMusic::InGamePlay,
    LevelMusic::InGamePlaySound1, LevelMusic::InGamePlaySound2, LevelMusic::InGamePlaySound3,
    LevelMusic::InGamePlaySound3, LevelMusic::InGamePlay,       LevelMusic::InGamePlaySound1,
    LevelMusic::InGamePlaySound2, LevelMusic::InGamePlaySound2, LevelMusic::InGamePlaySound1,
    LevelMusic::InGamePlay,
};
}  // namespace

std::optional<std::string_view> objectiveText(int index) {
    if (index < 0 || index >= kObjectiveCount) return std::nullopt;
    return kObjectives[std::size_t(index)];
}

LevelMusic musicFor(int index) {
    // Compared as unsigned: a negative index is in no set.
    auto i = static_cast<unsigned>(index);
    return i < kMusic.size() ? kMusic[i] : LevelMusic::None;
}

}  // namespace haul::levels
