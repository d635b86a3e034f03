#pragma once
// The "LevelSelection" screen, where the vehicle screen's continue leads: it passes the
// player on to the level selection of the chosen mode, or to the mode selection when no mode
// has been chosen yet.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class LevelSelectionRouter : public Component {
public:
    /// Started: opens "EasyLevelSelection" when "EasyMode" is 1, else "ChallangeLevelSelection"
    /// when "ChallangeMode" is 1, else "ModeSelection"; directly, as the continue itself is.
    void Start() override;
    static void registerType(TypeBuilder<LevelSelectionRouter>& t);
};

}  // namespace haul
