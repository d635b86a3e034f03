#pragma once
// The splash screen: shows for 3 seconds of scaled time, then opens "MainMenu" directly.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"

namespace haul {

class Splash : public Component {
public:
    /// Started: begins loadMainMenu.
    void Start() override;
    Routine loadMainMenu();
    static void registerType(TypeBuilder<Splash>& t);
};

}  // namespace haul
