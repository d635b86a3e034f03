/*
 * Plays a text script against the running game in place of a person at the controls. The
 * constructor has read check the whole file, then step works through the lines, several in one
 * frame where they complete at once. run carries out one step and passes on to runDevice what it
 * does not know; a step that needs more frames returns unfinished and keeps its place in phase_.
 * Mouse and keys go in as SDL events, the gamepad as a virtual joystick. The first failure goes
 * through fail, which ends the script and asks the program to quit.
 */
#include "host/desktop/PlayScript.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/Application.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/View.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "host/desktop/InputMapper.h"
#include "host/desktop/Window.h"
#include "host/standins/ads/AdOverlay.h"
#include "runtime/render/SceneRenderer.h"

namespace haul {

namespace {

// Seconds of real time, for a waiting step whose line gives no limit of its own; dismiss_ad also
// uses it as the limit for getting an ad closed.
constexpr double kDefaultTimeout = 20;

/// Words each step takes after its name: the fewest and the most.
const std::map<std::string, std::pair<std::size_t, std::size_t>>& arity() {
    // This is also the list of known steps, as read refuses a name that is not here. A new step
    // needs an entry here and a branch that carries it out: run counts a step that nothing takes
    // as complete, so a forgotten branch would pass unnoticed.
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> a{
        {"wait", {1, 1}},
        {"wait_scene", {1, 2}},
        {"click", {1, 2}},
        {"click_text", {1, 2}},
        {"close_ad", {0, 1}},
        {"key", {2, 2}},
        {"press", {1, 1}},
        {"mark", {0, 0}},
        {"expect_moved", {1, 1}},
        {"expect_scene", {1, 1}},
        {"screenshot", {1, 1}},
        {"quit", {0, 0}},
        {"window_shot", {1, 1}},
        {"pad_attach", {0, 0}},
        {"pad_detach", {0, 0}},
        {"pad", {2, 2}},
        {"pad_press", {1, 1}},
        {"pad_axis", {2, 2}},
        {"drive_to", {2, 4}},
        {"focus", {1, 1}},
        {"mark_clock", {0, 0}},
        {"expect_clock", {1, 1}},
        {"expect_fullscreen", {1, 1}},
        {"expect_focused", {1, 1}},
        {"expect_drawn", {2, 2}},
        {"wait_active", {1, 2}},
        {"expect_still", {1, 1}},
        {"dismiss_ad", {0, 2}},
        {"report_rate", {0, 0}},
        {"wait_ad", {0, 1}},
        {"frame_times", {1, 64}},
        {"expect_field", {4, 4}},
        {"expect_ads", {1, 2}},
        {"expect_banners", {1, 1}},
        {"report_ads", {0, 0}},
        {"wait_game", {1, 1}},
        {"expect_game_time", {1, 1}},
        {"expect_window_inside", {0, 0}},
        {"expect_sound", {1, 1}},
    };
    return a;
}

// The whole word must be a number: "1.5" passes, "1.5s" and a quoted "1.5" do not. A word that
// does not begin like a number leaves out as it was, and the time-outs rely on that to keep their
// default.
bool signedNumber(const Token& t, double& out) {
    if (t.quoted || t.text.empty()) return false;
    auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), out);
    return r.ec == std::errc() && r.ptr == t.text.data() + t.text.size();
}

// Out is written before the sign is checked, so after a false result its value is not to be used
// unless the word was no number at all.
bool number(const Token& t, double& out) { return signedNumber(t, out) && out >= 0; }

/// Processor time of the calling thread.
double threadSeconds() {
    // Time the thread spends asleep or waiting is not counted, so report_rate can tell work from
    // idling. Both readings of a difference must come from the same thread.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool oneOf(const std::string& word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

}  // namespace

// The parameter has been moved from by the time the lines are read, so read takes file_; that
// needs file_ to be declared before lines_. A script that cannot be opened or has a bad line
// throws from here, before any step runs.
PlayScript::PlayScript(std::filesystem::path file, Engine& engine, Window& window, SceneRenderer& renderer)
    : file_(std::move(file)), engine_(engine), window_(window), renderer_(renderer), lines_(read(file_)) {}

// Checks each line's words here so that the steps can later convert numbers and look up keys and
// buttons without testing the result again. A mistake on the last line is thus reported before the
// first step has run.
std::vector<PlayScript::Line> PlayScript::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot open the play script");
    std::vector<Line> lines;
    std::string text;
    // Lines without words are counted too, so that n agrees with the line number an editor shows.
    for (int n = 1; std::getline(in, text); ++n) {
        auto where = [&] { return file.string() + ":" + std::to_string(n) + ": "; };
        std::vector<Token> words;
        try {
            words = tokenize(text);
        } catch (const ScriptError& e) { throw std::runtime_error(where() + e.what()); }
        if (words.empty()) continue;
        auto it = arity().find(words[0].text);
        if (it == arity().end() || words[0].quoted)
            throw std::runtime_error(where() + "unknown step '" + words[0].text + "'");
        std::size_t args = words.size() - 1;
        if (args < it->second.first || args > it->second.second)
            throw std::runtime_error(where() + "wrong number of words for '" + words[0].text + "'");
        double d = 0;
        const std::string& w = words[0].text;
        // Steps whose optional second word is a time-out in seconds.
        bool timed = w == "wait_scene" || w == "click" || w == "click_text" || w == "wait_active";
        // The word "keys" may stand in the time-out's place, so it is taken off the count first.
        // "drive_to 5 8 keys" has 3 words, less 1 is 2, and no time-out to check; "drive_to 5 8
        // 30" and "drive_to 5 8 30 keys" both come to 3, and words[3] must be a number.
        if (w == "drive_to") {
            const bool byKeys = args >= 3 && words.back().text == "keys";
            if (args == 4 && !byKeys) throw std::runtime_error(where() + "drive_to X Y [SECONDS] [keys]");
            if (args - (byKeys ? 1 : 0) == 3 && !number(words[3], d))
                throw std::runtime_error(where() + "the time-out must be a number of seconds");
        }
        if ((w == "wait" || w == "expect_moved" || w == "expect_still" || w == "wait_game" ||
             w == "expect_game_time") &&
            !number(words[1], d))
            throw std::runtime_error(where() + "'" + w + "' takes a number");
        // Accepts "dismiss_ad", "dismiss_ad 5", "dismiss_ad pad" and "dismiss_ad 5 pad"; with two
        // words the last has to be "pad".
        if (w == "dismiss_ad" && args >= 1 && words.back().text == "pad") {
            if (args == 2 && !number(words[1], d)) throw std::runtime_error(where() + "dismiss_ad [SECONDS] [pad]");
        } else if (w == "dismiss_ad" && args == 2) {
            throw std::runtime_error(where() + "dismiss_ad [SECONDS] [pad]");
        } else if (((timed && args == 2) || ((w == "close_ad" || w == "dismiss_ad" || w == "wait_ad") && args == 1)) &&
                   !number(words.back(), d)) {
            throw std::runtime_error(where() + "the time-out must be a number of seconds");
        }
        // "real" stands only by itself, so "0.016 real" is refused. Zero is refused as well, which
        // keeps a scripted frame from having no length.
        if (w == "frame_times" && !(args == 1 && words[1].text == "real"))
            for (std::size_t i = 1; i <= args; ++i)
                if (!number(words[i], d) || d <= 0) throw std::runtime_error(where() + "frame_times SECONDS...|real");
        if ((w == "key" || w == "press") && anyKeycodeOf(words[1].text) == 0)
            throw std::runtime_error(where() + "unknown key '" + words[1].text + "'");
        if ((w == "key" || w == "pad") && words[2].text != "down" && words[2].text != "up")
            throw std::runtime_error(where() + w + " " + (w == "key" ? "KEY" : "BUTTON") + " down|up");
        if ((w == "pad" || w == "pad_press") &&
            SDL_GameControllerGetButtonFromString(words[1].text.c_str()) == SDL_CONTROLLER_BUTTON_INVALID)
            throw std::runtime_error(where() + "unknown gamepad button '" + words[1].text + "'");
        if (w == "pad_axis" &&
            SDL_GameControllerGetAxisFromString(words[1].text.c_str()) == SDL_CONTROLLER_AXIS_INVALID)
            throw std::runtime_error(where() + "unknown gamepad axis '" + words[1].text + "'");
        if ((w == "pad_axis" && (!signedNumber(words[2], d) || d < -1 || d > 1)))
            throw std::runtime_error(where() + "an axis value is a number from -1 to 1");
        // The target may have negative coordinates, hence signedNumber here and number for the
        // time-out.
        if (w == "drive_to" && (!signedNumber(words[1], d) || !signedNumber(words[2], d)))
            throw std::runtime_error(where() + "drive_to X Y [SECONDS]");
        if ((w == "focus" && !oneOf(words[1].text, {"lost", "gained", "minimised", "restored"})) ||
            (w == "expect_clock" && !oneOf(words[1].text, {"still", "moving"})) ||
            ((w == "expect_ads" || w == "expect_banners") && !oneOf(words[1].text, {"none", "some"})) ||
            (w == "expect_ads" && args == 2 && !oneOf(words[2].text, {"asked", "unasked"})) ||
            ((w == "expect_fullscreen" || w == "expect_drawn") && !oneOf(words.back().text, {"yes", "no"})))
            throw std::runtime_error(where() + "'" + words.back().text + "' is not a choice of '" + w + "'");
        // w refers into words, so the move must stay after the last check that uses it.
        lines.push_back({n, std::move(words)});
    }
    return lines;
}

// Knows keys by the names InputMapper gives them, so a script and the game's key mapping spell
// them alike. Returns 0 for a name that is not in the table, which is built on the first call.
int PlayScript::keycodeOf(const std::string& name) {
    static const std::map<std::string, int> codes = [] {
        std::map<std::string, int> m;
        for (int k = SDLK_a; k <= SDLK_z; ++k) m[InputMapper::keyName(k)] = k;
        for (int k = SDLK_0; k <= SDLK_9; ++k) m[InputMapper::keyName(k)] = k;
        for (int k :
             {int(SDLK_F1), int(SDLK_F2), int(SDLK_F3), int(SDLK_F4), int(SDLK_F5), int(SDLK_F6), int(SDLK_F7),
              int(SDLK_F8), int(SDLK_F9), int(SDLK_F10), int(SDLK_F11), int(SDLK_F12), int(SDLK_SPACE),
              int(SDLK_ESCAPE), int(SDLK_RETURN), int(SDLK_UP), int(SDLK_DOWN), int(SDLK_LEFT), int(SDLK_RIGHT)})
            m[InputMapper::keyName(k)] = k;
        return m;
    }();
    auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
}

// The game's own names come first, and only then SDL's, which add keys the table lacks, such as
// "Left Alt". 0 means that neither knows the name; read turns that into an error.
int PlayScript::anyKeycodeOf(const std::string& name) {
    if (int k = keycodeOf(name)) return k;
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    return k == SDLK_UNKNOWN ? 0 : int(k);
}

// The joystick is closed before its virtual device is detached, as in pad_detach. The two are
// tested apart because a device may have been attached and then failed to open, leaving padIndex_
// set and pad_ null.
PlayScript::~PlayScript() {
    if (pad_) SDL_JoystickClose(pad_);
    if (padIndex_ >= 0) SDL_JoystickDetachVirtual(padIndex_);
}

// Real time, which goes on while the game stands still.
double PlayScript::elapsed() const {
    // Counts from started_real_, which step sets when a step begins and close_ad sets again once
    // it has pressed the control.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_real_).count();
}

// Moves next_ past the last line so that no further step runs, and step looks at failed_ before it
// advances. What run returns after a call to fail therefore makes no difference. The quit event
// lets the program end by way of its event queue instead of from within a step.
void PlayScript::fail(const Line& line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", file_.c_str(), line.number, why.c_str());
    failed_ = true;
    next_ = lines_.size();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The word at timeoutWord need not be a number: in "dismiss_ad pad" it is "pad", number leaves
// limit alone and the default holds.
bool PlayScript::timedOut(const Line& line, std::size_t timeoutWord, double byDefault) {
    double limit = byDefault;
    if (line.words.size() > timeoutWord) number(line.words[timeoutWord], limit);
    return elapsed() > limit;
}

// Takes its limit as timedOut does, so "keys" in the time-out's place leaves the default. With
// driveTo's default of 60 the step gives up after 60 s of the game's time, or after 240 s of real
// time if the game's clock runs slowly or stands.
bool PlayScript::timedOutInPlay(const Line& line, std::size_t timeoutWord, double byDefault) {
    double limit = byDefault;
    if (line.words.size() > timeoutWord) number(line.words[timeoutWord], limit);
    // The game's own seconds, so that a busy machine's slower frames do not eat the time the
    // step is given; four times as long on the wall clock at the most.
    return engine_.unscaledTime() - started_play_ > limit || elapsed() > 4 * limit;
}

double PlayScript::frameSeconds(double real) {
    if (frameTimes_.empty()) return real;
    return frameTimes_[nextFrameTime_++ % frameTimes_.size()];
}

void PlayScript::step() {
    watchAds();
    // Negative means not yet taken. The game may have run for a while before the first call, and
    // expect_game_time counts from here.
    if (scriptStartedPlay_ < 0) scriptStartedPlay_ = engine_.unscaledTime();
    // Steps that complete at once run on in the same frame; a waiting step holds the rest.
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_];
        // A step that waits comes through here again in later frames; started_ keeps its clocks
        // and phase_ from being reset each time, without which no time-out would be reached.
        if (!started_) {
            started_ = true;
            started_real_ = std::chrono::steady_clock::now();
            started_play_ = engine_.unscaledTime();
            phase_ = 0;
        }
        if (!run(line)) return;
        if (failed_) return;
        ++next_;
        started_ = false;
    }
}

// The player's vehicle: the object of the "player" role, else what the scene tags "Player".
GameObject* PlayScript::vehicle() const {
    GameObject* vehicle = Role::first(kPlayerRole);
    return vehicle ? vehicle : engine_.findWithTag("Player");
}

// Found tells a missing vehicle from one that stands at the origin, since both give a zero
// position.
Vec2 PlayScript::vehiclePosition(bool& found) const {
    GameObject* v = vehicle();
    found = v != nullptr;
    if (!v) return {};
    Vec3 p = v->transform().position();
    return {p.x, p.y};
}

// Tells whether a press at the button's middle would reach it, and gives that point in canvas
// coordinates. x and y may have been written even when the answer is false, so they count only
// after true.
bool PlayScript::clickable(const std::string& what, bool byText, float& x, float& y) const {
    Button* button = nullptr;
    Rect r;
    if (byText) {
        // Text that belongs to no button is passed over, so a heading with the same words does no
        // harm. The first label that has a button decides; later buttons with the same label are
        // not tried.
        for (const DrawItem& item : renderer_.items())
            if (item.kind == DrawItem::Kind::Text && item.text == what)
                if ((button = SceneRenderer::buttonOf(item))) break;
        if (!button) return false;
    } else {
        GameObject* o = engine_.findByPath(what);
        if (!o || !o->activeInHierarchy()) return false;
        button = o->GetComponent<Button>();
        if (!button) return false;
    }
    auto* rt = button->gameObject().GetComponent<RectTransform>();
    if (!rt || !button->interactable || !button->isActiveAndEnabled()) return false;
    r = renderer_.rectOf(button->gameObject());
    x = r.x + r.w / 2;
    y = r.y + r.h / 2;
    // Whatever is drawn on top at that point must belong to this same button. A panel or an ad
    // lying over it makes the step wait instead of pressing the wrong thing.
    const DrawItem* top = renderer_.hit(x, y);
    return top && SceneRenderer::buttonOf(*top) == button;
}

// Presses the first close or skip control among the drawn overlay items, with press and release in
// the same frame. False means that no such control is drawn at present, so callers try again in a
// later frame.
bool PlayScript::pressAdControl() {
    for (const DrawItem& item : renderer_.items())
        if (item.kind == DrawItem::Kind::Overlay &&
            (item.action == AdOverlay::kClose || item.action == AdOverlay::kSkip)) {
            float x = item.rect.x + item.rect.w / 2, y = item.rect.y + item.rect.h / 2;
            pushMouse(SDL_MOUSEMOTION, x, y);
            pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            pushMouse(SDL_MOUSEBUTTONUP, x, y);
            return true;
        }
    return false;
}

// Takes canvas coordinates, as the renderer's rectangles have them, and converts them to the
// window's for the event. The motion and button parts of an SDL_Event share storage, so only the
// part that belongs to the type is filled in.
void PlayScript::pushMouse(int type, float canvasX, float canvasY) {
    int wx = 0, wy = 0;
    window_.toWindow(canvasX, canvasY, wx, wy);
    SDL_Event e{};
    e.type = Uint32(type);
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window_.id();
        e.motion.x = wx;
        e.motion.y = wy;
    } else {
        e.button.windowID = window_.id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
    }
    SDL_PushEvent(&e);
}

void PlayScript::pushKey(const std::string& name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_.id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = anyKeycodeOf(name);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    // A pushed event does not carry the modifier state by itself, so heldMods_ keeps it from one
    // call to the next. After "key" has put Left Alt down, a "press" of return carries KMOD_LALT
    // until Left Alt is let go. For other keys mod is 0 and heldMods_ stays as it is.
    int mod = 0;
    switch (e.key.keysym.sym) {
        case SDLK_LALT: mod = KMOD_LALT; break;
        case SDLK_RALT: mod = KMOD_RALT; break;
        case SDLK_LSHIFT: mod = KMOD_LSHIFT; break;
        case SDLK_RSHIFT: mod = KMOD_RSHIFT; break;
        default: break;
    }
    if (down) heldMods_ |= mod;
    else heldMods_ &= ~mod;
    e.key.keysym.mod = Uint16(heldMods_);
    SDL_PushEvent(&e);
}

// True means the step is finished and the next may run in the same frame; false means call again
// with the same line next frame.
bool PlayScript::run(const Line& line) {
    const std::string& cmd = line.words[0].text;
    auto arg = [&](std::size_t i) -> const std::string& { return line.words[i].text; };
    if (cmd == "wait" || cmd == "wait_game") {
        double s = 0;
        number(line.words[1], s);
        // wait counts real time and goes on while the game stands; wait_game counts the engine's
        // unscaled time, which depends on the frame times the game is given.
        return (cmd == "wait" ? elapsed() : engine_.unscaledTime() - started_play_) >= s;
    }
    if (cmd == "expect_game_time") {
        double want = 0;
        number(line.words[1], want);
        const double played = engine_.unscaledTime() - scriptStartedPlay_;
        if (played < want) fail(line, "the game's clock ran " + std::to_string(played) + " s, not " + arg(1));
        else std::printf("haul play: %.0f s of the game's clock since the script began\n", played);
        std::fflush(stdout);
        return true;
    }
    if (cmd == "wait_scene") {
        if (engine_.activeScene() == arg(1)) return true;
        if (timedOut(line, 2, kDefaultTimeout))
            fail(line, "the scene " + arg(1) + " did not come; the scene is " + engine_.activeScene());
        return false;
    }
    if (cmd == "click" || cmd == "click_text") {
        // The second frame of a click: the button goes up where it went down, without looking for
        // it again, since the press may already have changed or hidden it.
        if (phase_ == 1) {
            pushMouse(SDL_MOUSEBUTTONUP, clickX_, clickY_);
            return true;
        }
        if (clickable(arg(1), cmd == "click_text", clickX_, clickY_)) {
            pushMouse(SDL_MOUSEMOTION, clickX_, clickY_);
            pushMouse(SDL_MOUSEBUTTONDOWN, clickX_, clickY_);
            phase_ = 1;
            return false;
        }
        // A full-screen ad would cover the button until the time-out, so its control is pressed
        // when there is one and the search goes on next frame. The time-out keeps running
        // meanwhile.
        if (AdOverlay::holdsScreen()) pressAdControl();
        if (timedOut(line, 2, kDefaultTimeout))
            fail(line, "no pressable button " + std::string(cmd == "click" ? "at " : "labelled ") + arg(1) +
                           " in the scene " + engine_.activeScene());
        return false;
    }
    if (cmd == "close_ad") {
        // After the press the step waits for the ad to give up the screen, but for no more than a
        // second, and then completes either way.
        if (phase_ == 1) return !AdOverlay::holdsScreen() || elapsed() > 1;
        if (AdOverlay::holdsScreen() && pressAdControl()) {
            phase_ = 1;
            // Restarts the clocks so that this second is counted from the press and not from the
            // start of the wait for the ad.
            started_real_ = std::chrono::steady_clock::now();
            started_play_ = engine_.unscaledTime();
            return false;
        }
        if (timedOut(line, 1, kDefaultTimeout)) fail(line, "no full-screen ad with a close control came");
        return false;
    }
    if (cmd == "key") {
        pushKey(arg(1), arg(2) == "down");
        return true;
    }
    if (cmd == "press") {
        // Down in the first frame and up in the next, so that the key is held for a frame.
        pushKey(arg(1), phase_ == 0);
        if (phase_ == 1) return true;
        phase_ = 1;
        return false;
    }
    if (cmd == "mark" || cmd == "expect_moved" || cmd == "expect_still") {
        bool found = false;
        Vec2 at = vehiclePosition(found);
        if (!found) {
            fail(line, "no player vehicle in the scene " + engine_.activeScene());
            return true;
        }
        if (cmd == "mark") {
            mark_ = at;
            return true;
        }
        double want = 0;
        number(line.words[1], want);
        // The straight line from the mark, not the way travelled: a vehicle that drove a full
        // circle has moved 0. At exactly the given distance expect_moved passes and expect_still
        // fails.
        float moved = (at - mark_).length();
        if (cmd == "expect_moved" && moved < want)
            fail(line, "the vehicle moved " + std::to_string(moved) + " units, not " + arg(1));
        if (cmd == "expect_still" && moved >= want)
            fail(line, "the vehicle moved " + std::to_string(moved) + " units, " + arg(1) + " or more");
        return true;
    }
    if (cmd == "expect_scene") {
        if (engine_.activeScene() != arg(1)) fail(line, "the scene is " + engine_.activeScene() + ", not " + arg(1));
        return true;
    }
    if (cmd == "screenshot") {
        ScreenCapture::CaptureScreenshot(arg(1), 1);
        return true;
    }
    // runDevice answers whether the step is one of its own; complete, set by it, says whether that
    // step is finished. The two must not be mixed up, as a step that waits returns true with
    // complete false.
    if (bool complete = true; runDevice(line, complete)) return complete;
    if (runAds(line)) return true;
    if (cmd == "quit") {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return true;
    }
    return true;
}

void PlayScript::setPadAxis(int axis, double value) {
    if (!pad_) return;
    // A virtual pad's trigger spans the whole axis, let go at its lowest value; a stick rests
    // in the middle.
    bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    double v = std::clamp(value, trigger ? 0.0 : -1.0, 1.0);
    // A trigger maps 0 to -32768 and 1 to 32767, so 0.5 gives -0.5, rounded to -1. A stick maps -1
    // to -32767 and 0.5 to 16384. Negative values for a trigger have been clamped to 0, which is
    // let go.
    long raw = trigger ? std::lround(-32768 + v * 65535) : std::lround(v * 32767);
    SDL_JoystickSetVirtualAxis(pad_, axis, Sint16(std::clamp(raw, -32768L, 32767L)));
}

// Returns false only for a step it does not know. Complete starts out true, so a branch has to
// clear it in order to be called again next frame.
bool PlayScript::runDevice(const Line& line, bool& complete) {
    const std::string& cmd = line.words[0].text;
    auto arg = [&](std::size_t i) -> const std::string& { return line.words[i].text; };
    complete = true;
    if (cmd == "pad_attach") {
        if (pad_) return true;
        padIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, 15, 0);
        if (padIndex_ < 0 || !(pad_ = SDL_JoystickOpen(padIndex_)))
            fail(line, std::string("no virtual gamepad: ") + SDL_GetError());
        else
            for (int a : {int(SDL_CONTROLLER_AXIS_TRIGGERLEFT), int(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)})
                setPadAxis(a, 0);
        return true;
    }
    if (cmd == "pad_detach") {
        if (pad_) SDL_JoystickClose(pad_);
        if (padIndex_ >= 0) SDL_JoystickDetachVirtual(padIndex_);
        pad_ = nullptr;
        padIndex_ = -1;
        return true;
    }
    if (cmd == "pad" || cmd == "pad_press") {
        if (!pad_) {
            fail(line, "no gamepad attached (pad_attach)");
            return true;
        }
        int b = SDL_GameControllerGetButtonFromString(arg(1).c_str());
        // A virtual gamepad is read once a frame: a press is down for a frame, then up for a
        // frame, so that the next press is seen as a press of its own.
        if (cmd == "pad_press" && phase_ == 2) return true;
        bool down = cmd == "pad" ? arg(2) == "down" : phase_ == 0;
        SDL_JoystickSetVirtualButton(pad_, b, down ? SDL_PRESSED : SDL_RELEASED);
        if (cmd == "pad_press") {
            ++phase_;
            complete = false;
        }
        return true;
    }
    if (cmd == "pad_axis") {
        double v = 0;
        signedNumber(line.words[2], v);
        setPadAxis(SDL_GameControllerGetAxisFromString(arg(1).c_str()), v);
        return true;
    }
    if (cmd == "drive_to") {
        complete = driveTo(line);
        return true;
    }
    if (cmd == "focus") {
        // Only the event is sent; the window itself keeps its state. This tries how the program
        // answers the event without the desktop taking part.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_.id();
        e.window.event = arg(1) == "lost"        ? SDL_WINDOWEVENT_FOCUS_LOST
                         : arg(1) == "gained"    ? SDL_WINDOWEVENT_FOCUS_GAINED
                         : arg(1) == "minimised" ? SDL_WINDOWEVENT_MINIMIZED
                                                 : SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&e);
        return true;
    }
    if (cmd == "frame_times") {
        frameTimes_.clear();
        nextFrameTime_ = 0;
        // With "real" the loop does not run and the list stays empty, which gives frameSeconds its
        // real times back.
        for (std::size_t i = 1; i < line.words.size() && arg(1) != "real"; ++i) {
            double s = 0;
            number(line.words[i], s);
            frameTimes_.push_back(s);
        }
        return true;
    }
    if (cmd == "mark_clock") {
        // The starting point for both expect_clock and report_rate, which compare with these
        // marks. Each mark_clock replaces the one before.
        clockMark_ = engine_.scaledTime();
        frameMark_ = engine_.frameIndex();
        realMark_ = std::chrono::steady_clock::now();
        cpuMark_ = threadSeconds();
        writesMark_ = recorder ? recorder->writes.size() : 0;
        return true;
    }
    if (cmd == "report_rate") {
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - realMark_).count();
        // At least one frame, so that a report in the same frame as the mark does not divide by
        // zero. 120 frames in 2 s with 0.6 s of processor time print 60.0 frames per second and
        // 5.0 ms a frame.
        double frames = std::max(1.0, double(engine_.frameIndex() - frameMark_));
        std::fprintf(stdout, "frames per second: %.1f; main thread %.1f ms a frame\n", frames / std::max(1e-6, s),
                     (threadSeconds() - cpuMark_) * 1000 / frames);
        std::fflush(stdout);
        return true;
    }
    if (cmd == "expect_clock") {
        double now = engine_.scaledTime();
        // Exact equality is meant: a clock that stands adds nothing, so even the smallest step
        // counts as moving. For "still" the recorder's count of writes must be unchanged as well.
        bool still = now == clockMark_;
        if (still != (arg(1) == "still"))
            fail(line, "the game's clock went from " + std::to_string(clockMark_) + " to " + std::to_string(now));
        else if (still && recorder && recorder->writes.size() != writesMark_)
            fail(line, "the clock stood, but the store was written" +
                           (recorder->writes.empty() ? std::string() : ": " + recorder->writes.back()));
        return true;
    }
    if (cmd == "expect_fullscreen") {
        if (window_.fullscreen() != (arg(1) == "yes"))
            fail(line, std::string("the window is ") + (window_.fullscreen() ? "" : "not ") + "fullscreen");
        return true;
    }
    if (cmd == "expect_focused") {
        GameObject* f = focusedButton ? focusedButton() : nullptr;
        std::string at = f ? f->path() : "none";
        GameObject* want = arg(1) == "none" ? nullptr : engine_.findByPath(arg(1));
        // A path that finds no object gives a null want, which would match an absent focus; the
        // second test makes it fail unless the script asked for "none".
        if (f != want || (!want && arg(1) != "none")) fail(line, "the focus ring is on " + at + ", not " + arg(1));
        return true;
    }
    if (cmd == "expect_drawn") {
        GameObject* o = engine_.findByPath(arg(1));
        bool drawn = false;
        for (const DrawItem& item : renderer_.items())
            for (GameObject* p = item.object.get(); p && !drawn; p = p->parent()) drawn = o && p == o;
        if (drawn != (arg(2) == "yes")) fail(line, arg(1) + (drawn ? " was drawn" : " was not drawn"));
        return true;
    }
    if (cmd == "expect_sound") {
        // Channels that sound, and none held (the mixer's own count; 0 without a sound device).
        const int playing = Mix_Playing(-1), paused = Mix_Paused(-1);
        // Mix_Playing counts paused channels as playing too: with 3 channels all held it still
        // says 3, and only the paused count shows that nothing is heard.
        const bool sounds = playing > 0 && paused == 0;
        if (sounds != (arg(1) == "playing"))
            fail(line, std::to_string(playing) + " channels play and " + std::to_string(paused) + " are paused, not " +
                           arg(1));
        return true;
    }
    if (cmd == "expect_window_inside") {
        int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowPosition(window_.sdl(), &x, &y);
        SDL_GetWindowSize(window_.sdl(), &w, &h);
        SDL_GetWindowBordersSize(window_.sdl(), &top, &left, &bottom, &right);
        SDL_Rect d{};
        // SDL gives a negative index when it cannot tell the display; the first display is used
        // then.
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.sdl())), &d);
        // The frame counts as part of the window. At x 100, 1280 wide with borders of 5, it
        // reaches from 95 to 1385 and fits a display that spans 0 to 1920.
        const bool inside =
            x - left >= d.x && y - top >= d.y && x + w + right <= d.x + d.w && y + h + bottom <= d.y + d.h;
        char where[200];
        std::snprintf(where, sizeof where,
                      "the window (%d x %d at %d, %d, frame %d %d %d %d) is %sinside the display (%d x %d at %d, %d)",
                      w, h, x, y, top, left, bottom, right, inside ? "" : "not ", d.w, d.h, d.x, d.y);
        if (!inside) fail(line, where);
        else std::printf("haul play: %s\n", where);
        return true;
    }
    if (cmd == "expect_field") {
        GameObject* o = engine_.findByPath(arg(1));
        const TypeInfo* type = Registry::instance().find(arg(2));
        const FieldInfo* field = type ? type->field(arg(3)) : nullptr;
        Component* c = nullptr;
        if (o && type)
            for (auto& each : o->components())
                if (std::type_index(typeid(*each)) == type->cpp) c = each.get();
        if (!c || !field) fail(line, "no field " + arg(2) + "." + arg(3) + " at " + arg(1));
        else if (std::string got = field->get(*c).dump(); got != arg(4))
            fail(line, arg(2) + "." + arg(3) + " is " + got + ", not " + arg(4));
        return true;
    }
    if (cmd == "wait_active") {
        GameObject* o = engine_.findByPath(arg(1));
        if (o && o->activeInHierarchy()) return true;
        // Left false for the time-out too: fail has by then ended the script, so it is not called
        // again.
        complete = false;
        if (timedOut(line, 2, kDefaultTimeout))
            fail(line, arg(1) + " did not become active in the scene " + engine_.activeScene());
        return true;
    }
    if (cmd == "wait_ad") {
        complete = AdOverlay::holdsScreen();
        if (!complete && timedOut(line, 1, kDefaultTimeout)) fail(line, "no full-screen ad came");
        return true;
    }
    if (cmd == "dismiss_ad") {
        // Presses and lets go of the back key in turn, a frame each, until no ad holds the screen.
        // Unlike close_ad it does not fail when no ad comes: it waits for the given seconds, 1 by
        // default, and completes.
        complete = false;
        // The back key: Escape, or the gamepad's B.
        const bool pad = line.words.back().text == "pad";
        if (pad && !pad_) {
            fail(line, "no gamepad attached (pad_attach)");
            return true;
        }
        auto back = [&](bool down) {
            if (pad) SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_B, down ? SDL_PRESSED : SDL_RELEASED);
            else pushKey("escape", down);
        };
        if (!AdOverlay::holdsScreen()) {
            // A filled releaseKey_ means that back is down, with the gamepad too. The step stays
            // unfinished for one more frame here, so the release is on its way before the next
            // step; phase_ 1 then completes it.
            if (!releaseKey_.empty()) {  // the press closed it: let go of the key first
                back(false);
                releaseKey_.clear();
                return true;
            }
            if (phase_ == 1 || timedOut(line, 1, 1)) complete = true;  // closed, or none came
            return true;
        }
        phase_ = 1;
        bool closable = false;
        for (const DrawItem& item : renderer_.items())
            closable |= item.kind == DrawItem::Kind::Overlay &&
                        (item.action == AdOverlay::kClose || item.action == AdOverlay::kSkip);
        // Back is pressed only while a close or skip control is drawn. If the ad is still there a
        // frame later the key is let go, and the frame after that presses afresh.
        if (closable && !releaseKey_.empty()) {
            back(false);
            releaseKey_.clear();
        } else if (closable) {
            back(true);
            releaseKey_ = "escape";
        }
        if (elapsed() > kDefaultTimeout) fail(line, "the full-screen ad could not be closed");
        return true;
    }
    if (cmd == "window_shot") {
        try {
            if (!picture_) throw std::runtime_error("no picture");
            picture_->writePng(arg(1));
        } catch (const std::exception& e) { fail(line, std::string("cannot write the window's picture: ") + e.what()); }
        return true;
    }
    return false;
}

// Called once a frame until the vehicle is near enough or the time runs out, working out the
// controls anew from where it is now. Returns true when finished, after letting go of the controls
// it held.
bool PlayScript::driveTo(const Line& line) {
    const bool byKeys = line.words.back().text == "keys";
    if (!byKeys && !pad_) {
        fail(line, "no gamepad attached (pad_attach)");
        return true;
    }
    GameObject* v = vehicle();
    if (!v) {
        fail(line, "no player vehicle in the scene " + engine_.activeScene());
        return true;
    }
    double tx = 0, ty = 0;
    signedNumber(line.words[1], tx);
    signedNumber(line.words[2], ty);
    Vec3 p = v->transform().position();
    Vec2 to{float(tx) - p.x, float(ty) - p.y};
    Vec2 forward = v->transform().up(), right = v->transform().right();
    float distance = to.length();
    // With keys: the default driving keys held or let go as the values would have the stick.
    auto hold = [&](const char* key, bool down) {
        // Only a change sends an event; driveKeys_ remembers between frames which keys this step
        // holds down. Without it each frame would push another key-down.
        if (down == (driveKeys_.count(key) != 0)) return;
        pushKey(key, down);
        if (down) driveKeys_.insert(key);
        else driveKeys_.erase(key);
    };
    auto release = [&] {
        if (byKeys) {
            for (const char* k : {"w", "space", "a", "d"}) hold(k, false);
            return;
        }
        setPadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        setPadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        setPadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    };
    if (distance < kArrivedWithin) {
        release();
        return true;
    }
    if (timedOutInPlay(line, 3, 60)) {
        release();
        fail(line, "the vehicle did not reach " + line.words[1].text + " " + line.words[2].text + "; it is " +
                       std::to_string(distance) + " units away");
        return true;
    }
    // Pursuit of the point: steer by the angle to it, slow down for a sharp turn and at the end.
    float angle = std::atan2(dot(to, right), dot(to, forward));
    // Full lock from 0.6 radians on, and in proportion below: 0.3 to the right gives 0.5.
    double steer = std::clamp(double(angle) / 0.6, -1.0, 1.0);
    // The body's own speed: the distance the last frame moved it says nothing in a frame
    // without a physics step, and too little in one that ran out of steps.
    double speed = 0;
    if (auto* body = v->GetComponent<Rigidbody>()) {
        speed = double(body->velocity.length());
    } else {
        Vec2 moved{p.x - lastPosition_.x, p.y - lastPosition_.y};
        // In the step's first frame lastPosition_ is not yet from this drive, so the speed is
        // taken as 0. The lower bound on the frame time avoids dividing by zero.
        speed = phase_ > 0 ? double(moved.length()) / std::max(1e-3, double(engine_.deltaTime())) : 0;
    }
    lastPosition_ = {p.x, p.y};
    phase_ = 1;
    // More than 0.5 radians off course asks for a speed of 6. Otherwise it grows with the
    // distance: 4 at the point itself, 12 at 10 units away, and never above kCruise.
    double wanted = std::abs(angle) > 0.5 ? 6 : std::min(kCruise, 4 + double(distance) * 0.8);
    // At a speed of 10 with 12 wanted this gives 0.5; close below the wanted speed it stays at
    // 0.25 so that the vehicle does not creep.
    double throttle = speed < wanted ? std::clamp((wanted - speed) / 4, 0.25, 1.0) : 0;
    // Between the wanted speed and 3 above it the vehicle rolls with neither pedal, which keeps
    // the two from alternating. With 6 wanted, a speed of 12 brakes at 0.75.
    double brake = speed > wanted + 3 ? std::clamp((speed - wanted) / 8, 0.0, 1.0) : 0;
    // The travel past the pad's dead zone that gives these values.
    auto travel = [](double live) {
        // Nearly nothing has to become exactly 0, or the formula below would hold the control at
        // the edge of the dead zone. Were the dead zone 0.2, a value of 0.5 would need a travel of
        // 0.6.
        if (std::abs(live) < 0.01) return 0.0;
        return std::copysign(InputMapper::kDeadZone + (1 - InputMapper::kDeadZone) * std::abs(live), live);
    };
    if (byKeys) {
        // A key knows only on and off, so steering below a quarter counts as straight ahead, which
        // keeps the vehicle from weaving. The brake is either 0 or above 0.37, so its threshold
        // lets each braking through.
        hold("w", throttle > 0);
        hold("space", brake > 0.2);
        hold("a", steer < -0.25);
        hold("d", steer > 0.25);
        return false;
    }
    setPadAxis(SDL_CONTROLLER_AXIS_LEFTX, travel(steer));
    setPadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, travel(throttle));
    setPadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, travel(brake));
    return false;
}

}  // namespace haul
