/*
 * Moves the single visible arrow one step along the list per call.
 */
#include "game/RoadMapArrows.h"
#include "platform/Registry.h"

namespace haul {

void RoadMapArrows::arrowsEnable() {
    // Adding 1 before comparing also covers an empty list. With three arrows, arrowNum 2 gives 3
    // >= 3 and stays.
    if (arrowNum < 0 || std::size_t(arrowNum) + 1 >= arrowsList.size()) return;
    arrowsList[std::size_t(arrowNum)]->SetActive(false);
    ++arrowNum;
    arrowsList[std::size_t(arrowNum)]->SetActive(true);
}

void RoadMapArrows::registerType(TypeBuilder<RoadMapArrows>& t) {
    t.field("arrowsList", &RoadMapArrows::arrowsList)
        .field("arrowNum", &RoadMapArrows::arrowNum)
        .op("arrowsEnable", &RoadMapArrows::arrowsEnable);
}
HAUL_REGISTER_COMPONENT(RoadMapArrows)

}  // namespace haul
