#pragma once
// What a level file says of its level, on the level's root object: the objective text the
// gameplay controller shows, the music it starts, the money its completion pays (by the
// challenge-mode index), the vehicle its showcase names and its par time. The game reads these from the
// file's text (common/LevelCatalog.h) before the level is built; the component holds them in
// the built level for whoever looks.
#include <string>

#include "platform/Object.h"
#include "platform/Registry.h"

namespace haul {

class LevelInfo : public Component {
public:
    std::string objective;    // blanks included
    std::string music;        // "InGamePlay", "InGamePlaySound1" to "InGamePlaySound3", or "" for none
    int reward = 0;           // money
    std::string nextVehicle;  // the showcase's text after "NEXT VEHICLE"
    /// Seconds a good run takes (levelgen sets it from the autopilot's drive); 0 for none.
    float par = 0;

    static void registerType(TypeBuilder<LevelInfo>& t);
};

}  // namespace haul
