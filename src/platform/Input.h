#pragma once
// Keyboard, pointer and axis input of the current frame. Key names are lower case:
// "a" to "z", "0" to "9", "space", "escape" (the back key), "return", "up", "down",
// "left", "right", "f1" to "f12": the keys the window delivers (isKeyName).
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/Math.h"

namespace haul {

class Input {
public:
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    /// "Horizontal", "Vertical" (keyboard arrows and WASD, -1 to 1), "Mouse X", "Mouse Y",
    /// "Mouse ScrollWheel", or any other of kAxisNames a driver holds at a value.
    static float GetAxis(std::string_view name);
    /// An axis of kAxisNames by its place there, named once (at compile time) and read often:
    /// GetAxis(axis("Vertical")) is GetAxis("Vertical"), without comparing names to find out
    /// which of the computed axes it is.
    enum class Axis : std::uint8_t {};
    static consteval Axis axis(std::string_view name) {
        for (std::size_t i = 0; i < kAxisNames.size(); ++i)
            if (kAxisNames[i] == name) return Axis(i);
        throw "not an axis name";  // a compile error
    }
    static float GetAxis(Axis axis);
    /// The device's back key went down this frame.
    static bool backKeyDown() { return GetKeyDown("escape"); }

    /// Every axis there is: the computed ones above, the device's tilt ("Tilt") and the
    /// on-screen joystick ("Joystick X", "Joystick Y"), each -1 to 1.
    static constexpr std::array<std::string_view, 8> kAxisNames{
        "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Tilt", "Joystick X", "Joystick Y"};
    /// The key names, as error messages list them.
    static constexpr std::string_view kKeyNames =
        "a to z, 0 to 9, f1 to f12, space, escape, return, up, down, left, right";

    static constexpr bool isKeyName(std::string_view k) {
        if (k.size() == 1) return (k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9');
        if (k.size() == 2 && k[0] == 'f') return k[1] >= '1' && k[1] <= '9';
        if (k.size() == 3 && k[0] == 'f' && k[1] == '1') return k[2] >= '0' && k[2] <= '2';
        for (std::string_view n : {"space", "escape", "return", "up", "down", "left", "right"})
            if (k == n) return true;
        return false;
    }
    static constexpr bool isAxisName(std::string_view a) {
        for (std::string_view n : kAxisNames)
            if (a == n) return true;
        return false;
    }
};

}  // namespace haul
