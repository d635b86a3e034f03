// This file embeds JavaScript (EM_JS, EM_ASM), which clang-format would break.
// clang-format off
#include "host/web/WebGamepads.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace haul::web {

namespace {

constexpr int kPads = 4;
constexpr int kValues = 6;  // left x, left y, right x, right y, left trigger, right trigger

// The standard-layout pads, in the order of their index: for each, whether it is there, then
// its six values (sticks -1 to 1, down positive; triggers 0 to 1). Returns how many were read.
EM_JS(int, haulReadPads, (float* out, int pads), {
    const list = (navigator.getGamepads && navigator.getGamepads()) || [];
    let n = 0;
    for (let i = 0; i < list.length && n < pads; i++) {
        const p = list[i];
        if (!p || !p.connected || p.mapping !== "standard") continue;
        const at = (out >> 2) + n * 7;
        const axis = (k) => (p.axes.length > k && isFinite(p.axes[k]) ? p.axes[k] : 0);
        const value = (k) => (p.buttons.length > k ? Number(p.buttons[k].value) || 0 : 0);
        HEAPF32[at] = 1;
        HEAPF32[at + 1] = axis(0);
        HEAPF32[at + 2] = axis(1);
        HEAPF32[at + 3] = axis(2);
        HEAPF32[at + 4] = axis(3);
        HEAPF32[at + 5] = value(6);
        HEAPF32[at + 6] = value(7);
        n++;
    }
    return n;
});

constexpr SDL_GameControllerAxis kAxes[kValues] = {
    SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};

bool pushing = false;  // while pollGamepads queues its own axis events
std::map<SDL_JoystickID, std::array<Sint16, kValues>> sent;  // the values last delivered

// SDL's own axis events of the pads are left out: the values come from pollGamepads alone.
int keepOwnAxes(void*, SDL_Event* e) { return e->type != SDL_CONTROLLERAXISMOTION || pushing; }

}  // namespace

void pollGamepads() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    static const bool filtered [[maybe_unused]] = (SDL_SetEventFilter(keepOwnAxes, nullptr), true);
    std::array<float, kPads * 7> values{};
    const int read = haulReadPads(values.data(), kPads);
    // SDL's browser joysticks are the pads in the order of their index.
    const int devices = SDL_NumJoysticks();
    for (int i = 0; i < devices && i < read; ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0) continue;
        auto [it, fresh] = sent.try_emplace(id);
        if (fresh) it->second.fill(0);
        for (int k = 0; k < kValues; ++k) {
            const float v = values[std::size_t(i * 7 + 1 + k)];
            const Sint16 now = Sint16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            if (now == it->second[std::size_t(k)]) continue;
            it->second[std::size_t(k)] = now;
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.which = id;
            e.caxis.axis = Uint8(kAxes[k]);
            e.caxis.value = now;
            pushing = true;
            SDL_PushEvent(&e);
            pushing = false;
        }
    }
}

}  // namespace haul::web
