/*
 * Registers the component's data fields by name, so that they can be set from outside; it has no
 * behaviour.
 */
#include "game/LevelInfo.h"

namespace haul {

void LevelInfo::registerType(TypeBuilder<LevelInfo>& t) {
    t.field("objective", &LevelInfo::objective)
        .field("music", &LevelInfo::music)
        .field("reward", &LevelInfo::reward)
        .field("nextVehicle", &LevelInfo::nextVehicle)
        .field("par", &LevelInfo::par);
}
HAUL_REGISTER_COMPONENT(LevelInfo)

}  // namespace haul
