/*
 * Passes itself to the OnGUI hooks as their Gui, so each TextArea() call made there appends a copy
 * to the list collect() has just cleared.
 */
#include "runtime/render/GuiRecorder.h"

#include "runtime/core/Engine.h"

namespace haul {

void GuiRecorder::TextArea(Rect screenRect, const std::string& text, const std::string& style) {
    textAreas_.push_back({screenRect, text, style});
}

void GuiRecorder::collect(Engine& engine) {
    textAreas_.clear();
    for (Component* c : engine.liveComponents())
        if (c->enabled()) engine.guarded(*c, "OnGUI", [&] { c->OnGUI(*this); });
}

}  // namespace haul
