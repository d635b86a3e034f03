#pragma once
// Names what failed the level on the level-failed panel: a pedestrian hit, an oil barrel
// blown up, or the damage limit with the video declined. The first cause reported while the
// panel shows is the one named; hidden, it forgets it.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

/// Inside the level-failed panel.
class LevelFailedReason : public Component {
public:
    Ref<Text> reasonText;
    std::string pedestrianText = "You hit a pedestrian.";
    std::string oilBarrelText = "You hit an oil barrel and it blew up.";
    std::string damagesText = "Too many damages: the extra one was declined.";
    std::string otherText = "The mission failed.";

    void hitPedestrian();
    void hitOilBarrel();
    void tooManyDamages();

    /// Enabled (the panel shown): the general text until a cause is reported.
    void OnEnable() override;
    /// Disabled (the panel hidden): the cause is forgotten.
    void OnDisable() override;

    static void registerType(TypeBuilder<LevelFailedReason>& t);

private:
    void report(const std::string& text);
    bool reported_ = false;
};

}  // namespace haul
