#pragma once
// Scene changes through the in-game loading scene.
#include <string>

#include "platform/RegistryFwd.h"

namespace haul {

class QTZApplication {
public:
    /// Stores the target under "QTZSceneToLoadName" and opens "QTZInGameLoading", which loads
    /// it. A name the build does not hold writes an error line naming it and changes nothing:
    /// the current scene runs on and the stored name stays as it was.
    static void LoadLevel(std::string name);
    static void registerType(TypeBuilder<QTZApplication>& t);
};

}  // namespace haul
