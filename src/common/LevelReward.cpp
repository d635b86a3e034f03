/*
 * Holds one grant callback; registering another replaces it, and null clears it.
 */
#include "common/LevelReward.h"

namespace haul {

namespace {
LevelReward::Grant g_grant = nullptr;
}

bool LevelReward::setGrant(Grant grant) {
    g_grant = grant;
    return true;
}

void LevelReward::grant() {
    if (g_grant) g_grant();
}

}  // namespace haul
