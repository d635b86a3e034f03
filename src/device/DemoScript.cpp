/*
 * Draws one fixed text box on every GUI pass and ignores whatever the call returns.
 */
#include "device/DemoScript.h"

#include "platform/Application.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"

namespace haul {

void DemoScript::OnGUI(Gui& gui) {
    // Subtracting half the box's width of 200 centres it: a screen 1080 wide gives 440.
    const int left = Screen::width() / 2 - 100;
    gui.TextArea(Rect{float(left), 50, 200, 30}, "Click Here", guiSkin.empty() ? "textArea" : guiSkin + ".textArea");
}

void DemoScript::registerType(TypeBuilder<DemoScript>& t) { t.field("guiSkin", &DemoScript::guiSkin); }
HAUL_REGISTER_COMPONENT(DemoScript)

}  // namespace haul
