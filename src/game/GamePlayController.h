#pragma once
// PLACEHOLDER until the gameplay work lands: only the damage reward that the rewarded videos
// call. The gameplay work replaces this header and its source with the real controller,
// keeping this signature.
#include "platform/Object.h"
#include "platform/Registry.h"

namespace haul {

class GamePlayController : public Component {
public:
    /// The damage reward: stores "DamagesIncrease" = 1 and closes the scene's watch-video panel.
    static void RewardedCash();
    static void registerType(TypeBuilder<GamePlayController>& t);
};

}  // namespace haul
