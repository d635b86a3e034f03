/*
 * Advances currentAmount by frame time until it reaches 100, then tells the gameplay controller
 * once to go on. OnEnable must have found the controller before that call.
 */
#include "game/RadialProgressBar.h"

#include <climits>
#include <cmath>
#include <string>

#include "common/PrefsKeys.h"
#include "game/GamePlayController.h"
#include "game/WidgetOf.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/Widgets.h"

namespace haul {

namespace {

/// The whole part of a percentage, fraction cut off, held to the int range.
int wholePart(float percent) {
    // Converting NaN or a value outside the int range to int is undefined, so both are handled
    // before the cast: 57.9 gives 57, NaN gives 0 and 3e9 gives INT_MAX.
    double t = std::trunc(double(percent));
    if (std::isnan(t)) return 0;
    if (t >= double(INT_MAX)) return INT_MAX;
    if (t <= double(INT_MIN)) return INT_MIN;
    return int(t);
}

}  // namespace

void RadialProgressBar::OnEnable() { gamePlayController = FindObjectOfType<GamePlayController>(); }

void RadialProgressBar::Start() { selectedLevel = keys::get(keys::SelectedLevel); }

void RadialProgressBar::Update() {
    Text& indicator = game::widgetOf<Text>(textIndicator, "RadialProgressBar", "textIndicator", "Text");
    // The frame that crosses 100 still shows a percentage, such as "101%"; "DONE!" and the call to
    // the controller follow a frame later.
    if (currentAmount < 100) {
        currentAmount += speed * Time::deltaTime();
        indicator.text = std::to_string(wholePart(currentAmount)) + "%";
        textLoading->SetActive(true);
    } else {
        textLoading->SetActive(false);
        indicator.text = "DONE!";
        // Showing the countdown again resets neither this latch nor currentAmount, so a finished
        // countdown stays finished.
        if (!levelCompleteOn) {
            gamePlayController->nextCarEnable();
            Debug::Log("progress");
            levelCompleteOn = true;
        }
    }
    game::widgetOf<Image>(loadingBar, "RadialProgressBar", "loadingBar", "Image").setFillAmount(currentAmount / 100);
}

void RadialProgressBar::registerType(TypeBuilder<RadialProgressBar>& t) {
    t.field("loadingBar", &RadialProgressBar::loadingBar)
        .field("textIndicator", &RadialProgressBar::textIndicator)
        .field("textLoading", &RadialProgressBar::textLoading)
        .field("currentAmount", &RadialProgressBar::currentAmount)
        .field("speed", &RadialProgressBar::speed)
        .field("gamePlayController", &RadialProgressBar::gamePlayController)
        .field("levelCompleteOn", &RadialProgressBar::levelCompleteOn)
        .field("selectedLevel", &RadialProgressBar::selectedLevel);
}
HAUL_REGISTER_COMPONENT(RadialProgressBar)

}  // namespace haul
