#pragma once
// The ad test screen's back button: straight to "AdViewScene", without the loading screen.
#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class AdsTestSceneHandler : public Component {
public:
    void BackButtonPressed();
    static void registerType(TypeBuilder<AdsTestSceneHandler>& t);
};

}  // namespace haul
