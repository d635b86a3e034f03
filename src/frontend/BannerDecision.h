#pragma once
// What the screens' back handlers share: the banner decision, taken 0.1 s of scaled time
// after the screen starts (ShowingBannerStatus, asked for by name).
#include "platform/Object.h"

namespace haul {

class BannerDecision : public Component {
public:
    bool ShowBannerInThisScene = false;

    /// Shows the banner when ShowBannerInThisScene is set, else hides it.
    void ShowingBannerStatus();

protected:
    /// Asks for "ShowingBannerStatus" in 0.1 s of scaled time.
    void askForBannerStatus();
};

}  // namespace haul
