#pragma once
// The immediate-mode drawing pass: runs OnGUI of every live, enabled component and keeps the
// text areas they asked for, in order, for the renderer to draw over the scene.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Widgets.h"

namespace haul {

class Engine;

class GuiRecorder : public Gui {
public:
    struct TextAreaCall {
        Rect rect;  // screen pixels
        std::string text;
        std::string style;
    };

    void TextArea(Rect screenRect, const std::string& text, const std::string& style) override;

    /// Clears the record, then runs OnGUI of every live enabled component (an exception is
    /// written to the error log, as for any hook).
    void collect(Engine& engine);
    const std::vector<TextAreaCall>& textAreas() const { return textAreas_; }

private:
    std::vector<TextAreaCall> textAreas_;
};

}  // namespace haul
