#pragma once
// The route arrows of a level: one arrow shown at a time, advanced along the driving order
// each time the vehicle reaches a "ParkPoint".
#include <vector>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class RoadMapArrows : public Component {
public:
    std::vector<Ref<GameObject>> arrowsList;  // in driving order; which are active at start is the scene's
    int arrowNum = 0;                         // index of the current arrow

    /// Hides the current arrow and shows the next. On the last arrow (or with arrowNum
    /// outside the list) nothing changes: the chain stays where it is.
    void arrowsEnable();

    static void registerType(TypeBuilder<RoadMapArrows>& t);
};

}  // namespace haul
