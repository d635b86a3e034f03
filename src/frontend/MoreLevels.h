#pragma once
// The further levels of a level selection screen: the levels beyond its twenty buttons (the
// shipped level 20 and the ones a player adds to the data folder's levels/) on pages of
// twenty, opened by a "More levels" button that shows only when there is a level beyond level
// 20 (which the next-level choice after level 19 reaches): the shipped game's screen is as it
// was. A
// further level is chosen as a level button chooses: the mode's level key, then its gameplay
// scene through the loading scene. A level the player added is always open; a shipped one
// opens by the mode's unlock counter as the twenty buttons do. The twenty buttons and the Back
// choice of the screen stay as they are.
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

class MoreLevels : public Component {
public:
    std::string mode;                  // "challenge" or "easy": which keys and gameplay scene
    Ref<GameObject> moreButton;        // opens the page; hidden without further levels
    Ref<GameObject> page;              // the page over the twenty buttons
    Ref<GameObject> grid;              // the parent of the page's level buttons
    Ref<Text> pageText;                // "Levels 21 to 40 of 45"
    Ref<GameObject> previousButton;    // shown when there is a page before
    Ref<GameObject> nextButton;        // shown when there is a page after
    std::string buttonFile;            // the scene file of one level button
    int pageIndex = 0;                 // the page shown, from 0
    std::vector<Ref<Button>> buttons;  // the page's buttons, by place

    static constexpr int kFirstLevel = 20;  // the first index beyond the twenty buttons
    static constexpr int kPerPage = 20;

    void Start() override;
    /// Shows the page of further levels, from its first page.
    void openPage();
    void closePage();
    void nextPage();
    void previousPage();
    /// Plays the further level of that index (a press of its button).
    void chooseLevel(int index);

    static void registerType(TypeBuilder<MoreLevels>& t);

private:
    void click();
    void showPage();
    int pages() const;
    Ref<SoundController> soundController_;
};

}  // namespace haul
