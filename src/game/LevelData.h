/*
 * Holds two compile-time tables, the objective text and the music choice, which share one level
 * index. An entry inserted or removed in one must move in the other at the same position, or every
 * later level pairs its text with the wrong music. Both are sized by kLevelCount: too many entries
 * fail to compile, but too few compile silently and leave the tail as empty texts or
 * LevelMusic::None. The dollar amounts are part of the text only, so changing one here changes no
 * reward.
 */
#pragma once
// The per-level tables of the game, by level index. Written by tools/levelgen/levelgen.py from
// tools/levelgen/levels.py: edit the levels there and run the generator.
#include <array>
#include <string_view>

#include "common/LevelIndices.h"

namespace haul::levels {

/// Which SoundController music operation a level index starts.
enum class LevelMusic { None, InGamePlay, InGamePlaySound1, InGamePlaySound2, InGamePlaySound3 };

namespace data {
// Several texts end with one blank; it is part of the text.
inline constexpr std::array<std::string_view, kLevelCount> kObjectives{
    "Find Petrol Pump in City For Refill Petrol",
    "Find Trailer and Connect With Truck Carefully ",
    "Go To Loading Destination With trailer & Load Oil Drums in Container",
    "Go To Destination & Unload Props & Drop The Trailer",
    "Find Loaded Trailer & Connect With Truck",
    "Go To City & Unload Loaded Materials on Destination",
    "Find Trailer & Pick Materials From Another Location",
    "Drop The Loaded Materials on Destination & Load Other Materials From Dropped Location Then Go To Another Destination",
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

// Indices 0 to 4 and 5 to 9 run through the same five choices, but from index 13 the order departs
// from that cycle, so look the value up instead of computing it. Indices 16 to 20 are None.
inline constexpr std::array<LevelMusic, kLevelCount> kMusic{
    LevelMusic::InGamePlay,
    LevelMusic::InGamePlaySound1,
    LevelMusic::InGamePlaySound2,
    LevelMusic::InGamePlaySound3,
    LevelMusic::InGamePlaySound3,
    LevelMusic::InGamePlay,
    LevelMusic::InGamePlaySound1,
    LevelMusic::InGamePlaySound2,
    LevelMusic::InGamePlaySound3,
    LevelMusic::InGamePlaySound3,
    LevelMusic::InGamePlay,
    LevelMusic::InGamePlaySound1,
    LevelMusic::InGamePlaySound2,
    LevelMusic::InGamePlaySound2,
    LevelMusic::InGamePlaySound1,
    LevelMusic::InGamePlay,
    LevelMusic::None,
    LevelMusic::None,
    LevelMusic::None,
    LevelMusic::None,
    LevelMusic::None,
};
}  // namespace data

}  // namespace haul::levels
