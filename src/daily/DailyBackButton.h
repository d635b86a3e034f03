#pragma once
// The daily reward screen's way back: the main menu, through the in-game loading scene.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class DailyBackButton : public Component {
public:
    /// QTZApplication.LoadLevel("MainMenu").
    void backToMainMenu();
    static void registerType(TypeBuilder<DailyBackButton>& t);
};

}  // namespace haul
