/*
 * Holds the logic shared by the level selection screens: acting on a choice, unlocking buttons and
 * loading behind an overlay. A chosen level travels to the play scene through the preference key,
 * not as an argument. The button helpers only ever switch buttons on.
 */
#include "frontend/SelectionScreens.h"

#include <algorithm>

#include "common/QTZApplication.h"
#include "frontend/NumberFormat.h"
#include "platform/Scene.h"

namespace haul {

bool chooseLevel(int choice, keys::IntKey levelKey, const std::string& playScene, const std::function<void()>& click) {
    if (choice >= 0 && choice <= selection::kLastButtonLevel) {
        click();
        // Stored before the scene change begins, so that the level is in place when the play scene
        // opens.
        keys::set(levelKey, choice);
        QTZApplication::LoadLevel(playScene);
        return true;
    }
    if (choice == selection::kBackChoice) {
        click();
        QTZApplication::LoadLevel("ModeSelection");
    } else if (choice == selection::kClickOnlyChoice) {
        click();
    }
    return false;
}

void openLevelButtons(const std::vector<Ref<Button>>& buttons, int openIndex) {
    // Both tests guard the unsigned arithmetic below: -1 would convert to a huge index and open
    // every button, and size() - 1 would wrap on an empty list. With 20 buttons, an openIndex of
    // 25 stops at 19.
    if (openIndex < 0 || buttons.empty()) return;
    std::size_t last = std::min(std::size_t(openIndex), buttons.size() - 1);
    for (std::size_t i = 0; i <= last; ++i) buttons[i]->interactable = true;
}

void openOneLevelButton(const std::vector<Ref<Button>>& buttons, int openIndex) {
    if (openIndex < 0 || openIndex > selection::kLastButtonLevel || std::size_t(openIndex) >= buttons.size()) return;
    buttons[std::size_t(openIndex)]->interactable = true;
}

Routine loadBehindOverlay(Ref<GameObject> overlay, Ref<Slider> slider, Ref<Text> percentText, std::string scene) {
    overlay->SetActive(true);
    auto operation = SceneManager::LoadSceneAsync(scene);
    while (!operation->isDone()) {
        float p = numfmt::LoadFraction(operation->progress());
        slider->setValue(p);
        // Rounding down keeps "100%" back until p reaches 1; the slider takes p itself, so 0.5
        // goes with "50%".
        percentText->text = std::to_string(numfmt::FloorToInt(p * 100)) + "%";
        co_await NextFrame{};
    }
    if (operation->failed()) overlay->SetActive(false);
}

}  // namespace haul
