#pragma once
// The in-game loading screen: loads the scene named under "QTZSceneToLoadName" behind a
// progress bar (0 to 100) and a spinner, as soon as the scene starts.
#include "frontend/SceneLoadingScreen.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

class QTZInGameLoading : public SceneLoadingScreen {
public:
    /// Started: begins the load at once.
    void Start() override;

    void StartLoading();
    /// Loads the stored scene; each frame until it is done shows round(p x 100) with halves
    /// to even, and logs round(p).
    Routine LoadYourAsyncScene();

    static void registerType(TypeBuilder<QTZInGameLoading>& t);
};

}  // namespace haul
