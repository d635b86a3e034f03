/*
 * Draws the settings panel and turns keyboard, gamepad and mouse presses into edits of the
 * DesktopConfig it was given. open resets the selection; after that handle routes presses through
 * move, adjust and activate, which work on the shared row_ and cell_. Binding takes two presses:
 * activate sets waiting_, and the next key or gamepad press clears it and may reach bind. Edits
 * are written to the config before changed_ runs, so the callback sees the finished state. Drawing
 * and mouse hit tests use the same rectangle functions, in canvas units of 1280 by 720, so a
 * layout change moves both.
 */
#include "host/desktop/OptionsScreen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Registry.h"
#include "host/desktop/Window.h"
#include "runtime/render/UiPainter.h"

namespace haul {

namespace {

// The static operation has no screen instance to call, so it leaves its request here. It is a
// flag, not a count: several requests before the next takeOpenRequest open the screen once.
bool g_openRequested = false;

constexpr int kFullscreenRow = OptionsScreen::kFullscreenRow, kAdsRow = OptionsScreen::kAdsRow,
              kResolutionRow = OptionsScreen::kResolutionRow, kFirstKeyRow = OptionsScreen::kFirstKeyRow,
              kResetRow = OptionsScreen::kResetRow, kBackRow = OptionsScreen::kBackRow;
// Volume change for one Left or Right press, a tenth of the slider.
constexpr float kStep = 0.1f;
// Centred on the canvas: (1280 - 940) / 2 = 170 and (720 - 704) / 2 = 8.
const Rect kPanel{170, 8, 940, 704};
const Color kText{0.9f, 0.92f, 0.95f, 1}, kAccent{1, 0.85f, 0.3f, 1};

// The index is not checked, so row must be a volume row, 0 to 2.
const char* volumeLabel(int row) {
    static const char* labels[] = {"Master volume", "Music volume", "Effects volume"};
    return labels[row];
}

std::string keyName(int sc) { return SDL_GetScancodeName(SDL_Scancode(sc)); }

// The table follows the order of SDL_GameControllerButton, whose values index it directly. A code
// past its end still gets a label: 21 gives "Button 21".
std::string buttonName(int b) {
    static const char* names[] = {"A",           "B",    "X",        "Y",        "Back",     "Guide",      "Start",
                                  "L3",          "R3",   "LB",       "RB",       "D-pad up", "D-pad down", "D-pad left",
                                  "D-pad right", "Misc", "Paddle 1", "Paddle 2", "Paddle 3", "Paddle 4",   "Touchpad"};
    return b >= 0 && b < int(std::size(names)) ? names[b] : "Button " + std::to_string(b);
}

// Cells 0 and 1 hold keys, 2 and 3 gamepad buttons; cell % 2 is then the slot within either pair.
bool isPadCell(int cell) { return cell >= 2; }

/// Buttons the menus keep for themselves: they cancel a binding instead.
bool menuButton(int b) {
    // The range test relies on SDL numbering the four d-pad buttons consecutively, from up to
    // right.
    return b == SDL_CONTROLLER_BUTTON_A || b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_BACK ||
           b == SDL_CONTROLLER_BUTTON_GUIDE ||
           (b >= SDL_CONTROLLER_BUTTON_DPAD_UP && b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
}

}  // namespace

/// The scene's way to open the options screen (the settings popup's Options button).
struct DesktopOptions {
    static void open() { OptionsScreen::requestOpen(); }
    static void registerType(TypeBuilder<DesktopOptions>& t) { t.op("open", &DesktopOptions::open); }
};
HAUL_REGISTER_STATIC(DesktopOptions)

bool OptionsScreen::takeOpenRequest() { return std::exchange(g_openRequested, false); }
void OptionsScreen::requestOpen() { g_openRequested = true; }

// The config and the window are kept by reference, so both must outlive the screen.
OptionsScreen::OptionsScreen(DesktopConfig& config, Window& window, std::function<void()> changed)
    : config_(config), window_(window), changed_(std::move(changed)) {}

void OptionsScreen::open() {
    open_ = true;
    waiting_ = false;
    row_ = 0;
    cell_ = 0;
    notice_.clear();
}

// Ends a pending binding too, so waitingForKey does not stay true on a closed screen.
void OptionsScreen::close() {
    open_ = false;
    waiting_ = false;
}

// Rows are 36 high at a pitch of 37, so no two overlap and a click falls in one row at most. Row 0
// starts at 8 + 74 = 82, and the first action row at 82 + 6 * 37 + 20 = 324.
Rect OptionsScreen::rowRect(int row) const {
    float y = kPanel.y + 74 + float(row) * 37;
    // This gap makes room for the column heads, which draw puts 18 above the first action row.
    if (row >= kFirstKeyRow) y += 20;
    if (row >= kResetRow) y += 8;
    return {kPanel.x + 24, y, kPanel.w - 48, 36};
}

Rect OptionsScreen::sliderRect(int row) const {
    Rect r = rowRect(row);
    return {r.x + 330, r.y + 10, 380, 16};
}

// The extra 18 sets the gamepad pair apart from the keys: the four cells start at x 430, 584, 756
// and 910.
Rect OptionsScreen::cellRect(int row, int cell) const {
    Rect r = rowRect(row);
    return {r.x + 236 + float(cell) * 154 + (isPadCell(cell) ? 18 : 0), r.y + 3, 146, r.h - 6};
}

// Works on the selected cell, so row_ must be an action's row: the subtraction below turns it into
// the Action.
void OptionsScreen::bind(int code) {
    const Action a = Action(row_ - kFirstKeyRow);
    const bool pad = isPadCell(cell_);
    const std::size_t slot = std::size_t(cell_ % 2);
    DesktopConfig::Swap swap = pad ? config_.rebindPad(a, slot, code) : config_.rebindKey(a, slot, code);
    const std::string name = pad ? buttonName(code) : keyName(code);
    notice_.clear();
    // Only a code taken from another action gives a notice. A negative swap.given means that
    // action received nothing in exchange, so the line says it lost the binding.
    if (swap.from) {
        notice_ = name + " was " + actionLabel(*swap.from) + "'s: ";
        notice_ += swap.given >= 0 ? actionLabel(*swap.from) + std::string(" now has ") +
                                         (pad ? buttonName(swap.given) : keyName(swap.given))
                                   : actionLabel(*swap.from) + std::string(" has lost it");
    }
    changed_();
}

// Points into config_, so writing through the result changes the setting itself. The null for
// other rows doubles as the test for a slider row.
float* OptionsScreen::volume(int row) {
    switch (row) {
        case 0: return &config_.volume.master;
        case 1: return &config_.volume.music;
        case 2: return &config_.volume.effects;
        default: return nullptr;
    }
}

// Wraps at both ends. Since % keeps the sign in C++, kRows is added before the second %: from row
// 0, step -1 gives -1, then kRows - 1, the Back row.
void OptionsScreen::move(int step) { row_ = ((row_ + step) % kRows + kRows) % kRows; }

void OptionsScreen::adjust(int row, int step) {
    // Rounding to tenths keeps float error from building up over many presses, and brings a value
    // the mouse left on a twentieth back to the tenths.
    if (float* v = volume(row)) {
        *v = std::clamp(std::round((*v + kStep * float(step)) * 10) / 10, 0.0f, 1.0f);
        changed_();
    } else if (row == kFullscreenRow || row == kAdsRow || row == kResolutionRow) {
        // These rows have two states, so either direction toggles and the step's sign does not
        // matter.
        activate(row);
    } else if (row >= kFirstKeyRow && row < kResetRow) {
        // Cells stop at the ends, unlike rows, which wrap.
        cell_ = std::clamp(cell_ + step, 0, kCells - 1);
    }
}

void OptionsScreen::activate(int row) {
    if (row == kFullscreenRow) {
        // Toggles from the window's actual state rather than the saved one, so the press has a
        // visible effect even if the two differ.
        config_.window.fullscreen = !window_.fullscreen();
        window_.setFullscreen(config_.window.fullscreen);
        changed_();
    } else if (row == kAdsRow) {
        // While ads are forced on, the saved choice stays as it is and changed_ does not run.
        if (demoForced) return;
        config_.demoAds = !config_.demoAds;
        changed_();
    } else if (row == kResolutionRow) {
        config_.window.balanced = !config_.window.balanced;
        window_.setBalanced(config_.window.balanced);
        changed_();
    } else if (row >= kFirstKeyRow && row < kResetRow) {
        // Only arms the wait. The binding will go to row_ and cell_, not to the row argument, so a
        // caller must select the cell first, as the mouse branch of handle does.
        waiting_ = true;
        notice_.clear();
    } else if (row == kResetRow) {
        config_.resetBindings();
        notice_ = "Every key and button is back to its default.";
        changed_();
    } else if (row == kBackRow) {
        close();
    }
}

bool OptionsScreen::handle(const SDL_Event& e) {
    if (!open_) return false;
    switch (e.type) {
        case SDL_KEYDOWN: {
            // The Return or Space that armed the wait may still be held; without this its
            // auto-repeat would be bound at once. Outside a wait repeats pass, so holding an arrow
            // keeps moving.
            if (e.key.repeat && waiting_) return true;
            // Bindings are stored as scancodes, so an event that carries only a keycode is
            // translated back to one.
            SDL_Scancode sc = e.key.keysym.scancode != SDL_SCANCODE_UNKNOWN ? e.key.keysym.scancode
                                                                            : SDL_GetScancodeFromKey(e.key.keysym.sym);
            if (waiting_) {
                waiting_ = false;
                // Any key ends the wait, but a gamepad cell takes none. Escape cancels except on
                // the Pause row, where it can be bound like other keys.
                if (!isPadCell(cell_) && sc != SDL_SCANCODE_UNKNOWN &&
                    (sc != SDL_SCANCODE_ESCAPE || row_ == kFirstKeyRow + int(Action::Pause)))
                    bind(int(sc));
                return true;
            }
            // Menu keys are matched by keycode, which follows the keyboard layout, whereas
            // bindings use the physical scancode.
            switch (e.key.keysym.sym) {
                case SDLK_UP: move(-1); break;
                case SDLK_DOWN:
                case SDLK_TAB: move((e.key.keysym.mod & KMOD_SHIFT) ? -1 : 1); break;
                case SDLK_LEFT: adjust(row_, -1); break;
                case SDLK_RIGHT: adjust(row_, 1); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_SPACE: activate(row_); break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: close(); break;
                default: break;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (waiting_) {
                // A key cell takes keys only; a gamepad cell the first button that is not the
                // menus' own (those cancel).
                waiting_ = false;
                if (isPadCell(cell_) && !menuButton(e.cbutton.button)) bind(e.cbutton.button);
                return true;
            }
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: move(-1); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: move(1); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: adjust(row_, -1); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: adjust(row_, 1); break;
                case SDL_CONTROLLER_BUTTON_A: activate(row_); break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK: close(); break;
                default: break;
            }
            return true;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            float x = 0, y = 0;
            window_.toCanvas(float(e.button.x), float(e.button.y), x, y);
            // A left click abandons a pending binding; if it lands on a cell, activate below arms
            // a new wait for that one.
            waiting_ = false;
            for (int row = 0; row < kRows; ++row) {
                Rect r = rowRect(row);
                if (!r.contains(x, y)) continue;
                row_ = row;
                // A click between the cells selects the row but changes no binding and starts no
                // wait.
                if (row >= kFirstKeyRow && row < kResetRow) {
                    for (int c = 0; c < kCells; ++c)
                        if (cellRect(row, c).contains(x, y)) {
                            cell_ = c;
                            activate(row);
                        }
                } else if (float* v = volume(row)) {
                    Rect s = sliderRect(row);
                    // The 10 units of slack cover the knob, which sticks out 9 to the left at
                    // zero; further left, a click only selects the row. The mouse sets twentieths:
                    // x = 714 gives (714 - 524) / 380 = 0.5, and anything past the track's end
                    // clamps to 1.
                    if (x >= s.x - 10) {
                        *v = std::clamp(std::round((x - s.x) / s.w * 20) / 20, 0.0f, 1.0f);
                        changed_();
                    }
                } else {
                    activate(row);
                }
            }
            return true;
        }
        // Swallowed without effect, so that the game underneath does not react to them while the
        // screen is open.
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return true;
        // Other events, such as window changes or gamepads coming and going, are passed on even
        // while the screen is open.
        default: return false;
    }
}

void OptionsScreen::draw(UiPainter& ui) const {
    if (!open_) return;
    ui.fill({0, 0, 1280, 720}, {0, 0, 0, 0.65f});
    ui.fill(kPanel, {0.14f, 0.17f, 0.24f, 0.98f}, 14);
    ui.text({kPanel.x, kPanel.y + 6, kPanel.w, 40}, "Options", 32, kAccent, "center", true);
    if (!notice_.empty()) ui.text({kPanel.x, kPanel.y + 44, kPanel.w, 24}, notice_, 18, kAccent, "center", false);
    const Color kDim{0.62f, 0.66f, 0.72f, 1};
    for (int row = 0; row < kRows; ++row) {
        Rect r = rowRect(row);
        const bool actionRow = row >= kFirstKeyRow && row < kResetRow;
        // An action's row is not highlighted as a whole; its selected cell gets the border further
        // down.
        if (row == row_ && !actionRow) {
            ui.fill(r, {1, 1, 1, 0.08f}, 8);
            ui.border(r, kAccent, 3, 8);
        }
        Rect label{r.x + 16, r.y, 320, r.h};
        if (row < kFullscreenRow) {
            ui.text(label, volumeLabel(row), 21, kText, "left", false);
            // volume is non-const because it hands out a writable pointer; here it is only read,
            // and it is not null for rows below kFullscreenRow.
            float v = *const_cast<OptionsScreen*>(this)->volume(row);
            Rect s = sliderRect(row);
            ui.fill(s, {0.08f, 0.09f, 0.12f, 1}, 8);
            // At least 16 wide, twice the corner radius, so a small volume keeps its round ends;
            // zero draws no fill.
            if (v > 0) ui.fill({s.x, s.y, std::max(16.0f, s.w * v), s.h}, {0.28f, 0.78f, 0.36f, 1}, 8);
            // The 18 wide knob is centred on the value: at 0.5 it starts at 524 + 190 - 9 = 705.
            ui.fill({s.x + s.w * v - 9, s.y - 5, 18, 26}, {0.95f, 0.95f, 0.95f, 1}, 6);
            ui.text({s.x + s.w + 14, r.y, 60, r.h}, std::to_string(int(std::lround(v * 100))) + "%", 20, kText, "left",
                    false);
        } else if (row == kFullscreenRow) {
            ui.text(label, "Fullscreen", 21, kText, "left", false);
            ui.text({r.x + 330, r.y, 300, r.h}, window_.fullscreen() ? "On" : "Off", 21, kAccent, "left", true);
        } else if (row == kAdsRow) {
            ui.text(label, "Simulated ads", 21, kText, "left", false);
            const bool on = demoForced || config_.demoAds;
            ui.text({r.x + 330, r.y, 560, r.h},
                    on ? (demoForced ? "On (--demo-ads)" : "On: every ad shows, as a demo")
                       : "Off: only the videos you ask for",
                    21, kAccent, "left", true);
        } else if (row == kResolutionRow) {
            ui.text(label, "Resolution", 21, kText, "left", false);
            ui.text({r.x + 330, r.y, 560, r.h}, config_.window.balanced ? "Balanced: drawn smaller, scaled up" : "Full",
                    21, kAccent, "left", true);
        } else if (actionRow) {
            Action a = Action(row - kFirstKeyRow);
            ui.text(label, actionLabel(a), 21, kText, "left", false);
            for (int c = 0; c < kCells; ++c) {
                Rect cell = cellRect(row, c);
                const bool here = row == row_ && c == cell_;
                const std::vector<int>& list = isPadCell(c) ? config_.pad[int(a)] : config_.keys[int(a)];
                // The same slot mapping as in bind. An action may have fewer than two bindings, so
                // the list's size is checked and a missing one shows as a dim dash.
                const std::size_t slot = std::size_t(c % 2);
                std::string text =
                    slot < list.size() ? (isPadCell(c) ? buttonName(list[slot]) : keyName(list[slot])) : "-";
                if (here && waiting_) text = isPadCell(c) ? "press a button" : "press a key";
                ui.fill(cell, isPadCell(c) ? Color{0.1f, 0.13f, 0.2f, 1} : Color{0.09f, 0.1f, 0.14f, 1}, 6);
                if (here) ui.border(cell, kAccent, 3, 6);
                ui.text(cell, text, 19, here && waiting_ ? kAccent : (slot < list.size() ? kText : kDim), "center",
                        false);
            }
        } else if (row == kResetRow) {
            ui.text(r, "Reset to defaults", 22, kText, "center", true);
        } else {
            ui.text(r, "Back", 22, kText, "center", true);
        }
    }
    // The columns' heads, over the first action row.
    Rect first = rowRect(kFirstKeyRow);
    // In the order of the cells, so it must change along with isPadCell and kCells.
    const char* heads[kCells] = {"Key", "Second key", "Pad", "Second button"};
    for (int c = 0; c < kCells; ++c) {
        Rect cell = cellRect(kFirstKeyRow, c);
        ui.text({cell.x, first.y - 18, cell.w, 16}, heads[c], 14, kDim, "center", false);
    }
}

}  // namespace haul
