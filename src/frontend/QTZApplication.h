#pragma once
// Scene changes through the in-game loading scene.
#include <string>

#include "platform/Registry.h"

namespace haul {

class QTZApplication {
public:
    /// Stores the target under "QTZSceneToLoadName" and opens "QTZInGameLoading", which loads it.
    static void LoadLevel(std::string name);
    static void registerType(TypeBuilder<QTZApplication>& t);
};

}  // namespace haul
