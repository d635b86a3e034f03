#pragma once
// Reads the inverted sound and music switches and keeps two counters in the store.
#include "platform/RegistryFwd.h"

namespace haul {

class Constant {
public:
    /// Not read by any screen; kept for scene data that sets it.
    static int SelectedLevel;

    /// True exactly when the stored "IsSoundOn" is 0 (or missing): the switch is stored inverted.
    static bool IsSoundOn();
    static bool IsMusicOn();
    /// Creates "TotalLevelsUnlock" with 1 when it is missing.
    static void Initialize();
    static int GetTotalLevelsUnlock();
    /// Raises "TotalLevelsUnlock" by one, up to 20.
    static void SetTotalLevelsUnlock();
    static int GetTotalStars();
    /// Adds newCount (which may be negative) to "TotalStars", held to the int range, and saves
    /// the store at once.
    static void SetTotalStars(int newCount);

    static void registerType(TypeBuilder<Constant>& t);
};

}  // namespace haul
