#pragma once
// The levels of a gameplay scene, on its "Levels" object: at Awake it reads the level files
// (common/LevelCatalog.h) and fills the gameplay controller's per-level lists from them, one
// entry per level index: levelsList (the level object), levelRewards (the file's reward) and
// nextCar (a showcase object naming the file's next vehicle, under `showcase`). Only the level
// that the saved mode and index will play is built from its file (both, should both modes be
// set); every other index holds an empty, inactive stand-in of the level's name, so that a
// scene costs one level however many there are. A level file that cannot be built shows
// `brokenPanel` with what is wrong, whose button leads back to the menu.
#include <string>

#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"

namespace haul {

class GamePlayController;

class LevelShelf : public Component {
public:
    Ref<GamePlayController> controller;
    Ref<GameObject> showcase;     // the parent of the showcase objects
    std::string showcaseFile;     // the scene file of one showcase object (a Text on it)
    std::string standInFile;      // the scene file of a stand-in level (an empty object)
    Ref<GameObject> brokenPanel;  // shown when the level to play cannot be built
    Ref<Text> brokenText;         // what is wrong with it
    std::string problem;          // that, once found

    void Awake() override;

    static void registerType(TypeBuilder<LevelShelf>& t);
};

}  // namespace haul
