#pragma once
// The browser's gamepads read as analogue controls. SDL's browser joystick driver reports the
// standard layout's triggers (buttons 6 and 7 of the Gamepad API) as pressed or not, and takes
// the sticks only when a pad's timestamp moves. Before each frame this reads every pad of the
// standard layout through the Gamepad API itself and delivers its sticks and triggers as the
// game controller's axis events (a change only), the triggers from their buttons' values, 0 to
// 1; the pads' own mapping is replaced by one without the triggers, so the two never disagree.
namespace haul::web {

/// Reads the pads and queues their axis changes as SDL events; call before each frame.
void pollGamepads();

}  // namespace haul::web
