#pragma once
// Keyboard, pointer and axis input of the current frame. Key names are lower case:
// "a" to "z", "0" to "9", "space", "escape" (the back key), "return", "up", "down",
// "left", "right", "f1" to "f12".
#include <string_view>

#include "platform/Math.h"

namespace haul {

class Input {
public:
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    /// "Horizontal", "Vertical" (keyboard arrows and WASD, -1 to 1), "Mouse X", "Mouse Y",
    /// "Mouse ScrollWheel", or any axis a driver holds at a value.
    static float GetAxis(std::string_view name);
    /// The device's back key went down this frame.
    static bool backKeyDown() { return GetKeyDown("escape"); }
};

}  // namespace haul
