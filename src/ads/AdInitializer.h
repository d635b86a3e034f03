#pragma once
// The ad manager. PLACEHOLDER until the advertising layer lands: the static entry points
// other screens call exist and only write a log line. The advertising work replaces this
// header and its source with the real component, keeping these signatures.
#include <string>

#include "platform/Object.h"
#include "platform/Registry.h"

namespace haul {

class AdInitializer : public Component {
public:
    static void ShowGamePlayStartAdd();
    static void ShowGamePausedAdd();
    static void ShowGameCompleteScreenAdd();
    static void ShowGameFaillScreenAdd();
    static void ShowBackToMainMenuScreenAdd();
    static void ShowBannerView();
    static void HideBannerView();
    static void MoreAppsButtonPress();
    static void RateUsButtonPress();
    static void FBButtonClick();
    static void TwitterButtonClick();
    static void GPlusButtonClick();
    static std::string GetbundleIdentifier();

    static void registerType(TypeBuilder<AdInitializer>& t);
};

}  // namespace haul
