#pragma once
// The mode selection: records the chosen mode in the store and opens its level selection.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class ModeSelection : public Component {
public:
    /// 0 easy mode, 1 challenge mode, 2 back to the main menu; no click sound. Other values
    /// do nothing.
    void SceneManagerController(int choice);
    static void registerType(TypeBuilder<ModeSelection>& t);
};

}  // namespace haul
