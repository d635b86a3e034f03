#include "host/desktop/OptionsScreen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Registry.h"
#include "host/desktop/Window.h"
#include "runtime/render/UiPainter.h"

namespace haul {

namespace {

bool g_openRequested = false;

constexpr int kFullscreenRow = 3, kFirstKeyRow = 4, kBackRow = OptionsScreen::kRows - 1;
constexpr float kStep = 0.1f;
const Rect kPanel{240, 16, 800, 690};
const Color kText{0.9f, 0.92f, 0.95f, 1}, kAccent{1, 0.85f, 0.3f, 1};

const char* volumeLabel(int row) {
    static const char* labels[] = {"Master volume", "Music volume", "Effects volume"};
    return labels[row];
}

std::string keyNames(const std::vector<int>& codes) {
    std::string s;
    for (int sc : codes) s += (s.empty() ? "" : ", ") + std::string(SDL_GetScancodeName(SDL_Scancode(sc)));
    return s.empty() ? "(none)" : s;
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

OptionsScreen::OptionsScreen(DesktopConfig& config, Window& window, std::function<void()> changed)
    : config_(config), window_(window), changed_(std::move(changed)) {}

void OptionsScreen::open() {
    open_ = true;
    waiting_ = false;
    row_ = 0;
}

void OptionsScreen::close() {
    open_ = false;
    waiting_ = false;
}

Rect OptionsScreen::rowRect(int row) const {
    float y = kPanel.y + 66 + float(row) * 44;
    if (row >= kFirstKeyRow) y += 10;
    if (row == kBackRow) y += 10;
    return {kPanel.x + 30, y, kPanel.w - 60, 42};
}

Rect OptionsScreen::sliderRect(int row) const {
    Rect r = rowRect(row);
    return {r.x + 330, r.y + 13, 380, 16};
}

float* OptionsScreen::volume(int row) {
    switch (row) {
        case 0: return &config_.volume.master;
        case 1: return &config_.volume.music;
        case 2: return &config_.volume.effects;
        default: return nullptr;
    }
}

void OptionsScreen::move(int step) { row_ = ((row_ + step) % kRows + kRows) % kRows; }

void OptionsScreen::adjust(int row, int step) {
    if (float* v = volume(row)) {
        *v = std::clamp(std::round((*v + kStep * float(step)) * 10) / 10, 0.0f, 1.0f);
        changed_();
    } else if (row == kFullscreenRow) {
        activate(row);
    }
}

void OptionsScreen::activate(int row) {
    if (row == kFullscreenRow) {
        config_.window.fullscreen = !window_.fullscreen();
        window_.setFullscreen(config_.window.fullscreen);
        changed_();
    } else if (row >= kFirstKeyRow && row < kFirstKeyRow + kActionCount) {
        waiting_ = true;
    } else if (row == kBackRow) {
        close();
    }
}

bool OptionsScreen::handle(const SDL_Event& e) {
    if (!open_) return false;
    switch (e.type) {
        case SDL_KEYDOWN: {
            if (e.key.repeat && waiting_) return true;
            SDL_Scancode sc = e.key.keysym.scancode != SDL_SCANCODE_UNKNOWN ? e.key.keysym.scancode
                                                                            : SDL_GetScancodeFromKey(e.key.keysym.sym);
            if (waiting_) {
                waiting_ = false;
                if (sc != SDL_SCANCODE_ESCAPE || row_ == kFirstKeyRow + int(Action::Pause)) {
                    config_.rebind(Action(row_ - kFirstKeyRow), int(sc));
                    changed_();
                }
                return true;
            }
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
            if (waiting_) return true;  // keys are bound from the keyboard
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
            waiting_ = false;
            for (int row = 0; row < kRows; ++row) {
                Rect r = rowRect(row);
                if (!r.contains(x, y)) continue;
                row_ = row;
                if (float* v = volume(row)) {
                    Rect s = sliderRect(row);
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
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return true;
        default: return false;
    }
}

void OptionsScreen::draw(UiPainter& ui) const {
    if (!open_) return;
    ui.fill({0, 0, 1280, 720}, {0, 0, 0, 0.65f});
    ui.fill(kPanel, {0.14f, 0.17f, 0.24f, 0.98f}, 14);
    ui.text({kPanel.x, kPanel.y + 12, kPanel.w, 48}, "Options", 36, kAccent, "center", true);
    for (int row = 0; row < kRows; ++row) {
        Rect r = rowRect(row);
        if (row == row_) {
            ui.fill(r, {1, 1, 1, 0.08f}, 8);
            ui.border(r, kAccent, 3, 8);
        }
        Rect label{r.x + 16, r.y, 320, r.h};
        if (row < kFullscreenRow) {
            ui.text(label, volumeLabel(row), 22, kText, "left", false);
            float v = *const_cast<OptionsScreen*>(this)->volume(row);
            Rect s = sliderRect(row);
            ui.fill(s, {0.08f, 0.09f, 0.12f, 1}, 8);
            if (v > 0) ui.fill({s.x, s.y, std::max(16.0f, s.w * v), s.h}, {0.28f, 0.78f, 0.36f, 1}, 8);
            ui.fill({s.x + s.w * v - 9, s.y - 5, 18, 26}, {0.95f, 0.95f, 0.95f, 1}, 6);
            ui.text({s.x + s.w + 14, r.y, 60, r.h}, std::to_string(int(std::lround(v * 100))) + "%", 20, kText, "left", false);
        } else if (row == kFullscreenRow) {
            ui.text(label, "Fullscreen", 22, kText, "left", false);
            ui.text({r.x + 330, r.y, 300, r.h}, window_.fullscreen() ? "On" : "Off", 22, kAccent, "left", true);
        } else if (row < kBackRow) {
            Action a = Action(row - kFirstKeyRow);
            ui.text(label, actionLabel(a), 22, kText, "left", false);
            std::string keys = waiting_ && row == row_ ? "press a key... (Escape cancels)" : keyNames(config_.keys[int(a)]);
            ui.text({r.x + 330, r.y, 400, r.h}, keys, 22, waiting_ && row == row_ ? kAccent : kText, "left", false);
        } else {
            ui.text(r, "Back", 24, kText, "center", true);
        }
    }
}

}  // namespace haul
