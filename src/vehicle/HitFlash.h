#pragma once
// A counter that flashes when its number changes: on the HUD's damage counter, every damage
// taken lights it up in the flash colour, which fades back to the text's own colour.
#include <string>

#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"

namespace haul {

/// On an object with a Text.
class HitFlash : public Component {
public:
    Color flashColor{1, 0.2f, 0.15f, 1};
    /// Scaled seconds the flash takes to fade.
    float seconds = 0.7f;
    /// Read-only: what is left of the flash now, 1 at its start to 0.
    float flashLeft = 0;

    /// Start: the text's own colour and value, which do not flash.
    void Start() override;
    /// Each frame: a changed text starts a flash; the colour follows what is left of it.
    void Update() override;
    static void registerType(TypeBuilder<HitFlash>& t);

private:
    Ref<Text> text_;
    std::string shown_;
    Color own_;
};

}  // namespace haul
