#pragma once
// What the two level selection screens share: their choices, opening the level buttons and
// their own loader behind the screen's loading overlay.
#include <functional>
#include <string>
#include <vector>

#include "common/PrefsKeys.h"

#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace haul {

namespace selection {
/// Each selection screen has twenty level buttons, for level indices 0 to 19 (the levels
/// beyond them are reached through its further-levels page).
inline constexpr int kLevelButtons = 20;
inline constexpr int kLastButtonLevel = kLevelButtons - 1;
/// The choices after the level buttons: back to the mode selection, and one that only clicks.
inline constexpr int kBackChoice = kLevelButtons;
inline constexpr int kClickOnlyChoice = kLevelButtons + 1;
}  // namespace selection

/// A choice of a level selection screen, each with the click sound: a level index 0 to 19
/// stores it under levelKey and opens playScene through the loading scene; selection::kBackChoice
/// opens "ModeSelection" the same way; selection::kClickOnlyChoice only clicks; other values do
/// nothing. True when a level was chosen.
bool chooseLevel(int choice, keys::IntKey levelKey, const std::string& playScene, const std::function<void()>& click);

/// Makes the buttons of level indices 0 up to and including openIndex interactable, stopping
/// at the last button; a negative index opens none. Never makes a button not interactable.
void openLevelButtons(const std::vector<Ref<Button>>& buttons, int openIndex);

/// Makes the button of openIndex interactable when openIndex is 0 to 19 and that button
/// exists; nothing otherwise.
void openOneLevelButton(const std::vector<Ref<Button>>& buttons, int openIndex);

/// Shows the overlay, then loads the scene asynchronously; each frame until it is done sets
/// the slider to p (0 to 1) and the text to floor(p x 100) followed by "%". A load that fails
/// (a scene the build does not hold: the engine writes the error line) hides the overlay
/// again, so the screen stays usable.
Routine loadBehindOverlay(Ref<GameObject> overlay, Ref<Slider> slider, Ref<Text> percentText, std::string scene);

}  // namespace haul
