#pragma once
// Draws a fixed "Click Here" text box near the top of the screen, centred horizontally.
#include <string>

#include "platform/Object.h"
#include "platform/RegistryFwd.h"

namespace haul {

class DemoScript : public Component {
public:
    /// The user-interface skin, by name; the box uses its text-area style, "SKIN.textArea"
    /// (or the default "textArea" without a skin).
    std::string guiSkin;

    /// Each pass of the immediate-mode drawing: the text area at (screen width / 2 - 100, 50),
    /// 200 by 30 screen pixels.
    void OnGUI(Gui& gui) override;

    static void registerType(TypeBuilder<DemoScript>& t);
};

}  // namespace haul
