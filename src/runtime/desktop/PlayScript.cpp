/*
 * Checks a whole script when it is built, then plays it as SDL events pushed on the queue, so that
 * they take the same way as a player's input. step() walks through lines_ and calls run() on the
 * current one, going on to the next in the same call when run() returns true and stopping until
 * the next frame when it returns false. A step that spans frames keeps its progress in startedAt_
 * and phase_, which step() resets for each new line. fail() ends the script from wherever it is
 * called and asks the window to quit.
 */
#include "runtime/desktop/PlayScript.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/Application.h"
#include "platform/Registry.h"
#include "platform/View.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/desktop/InputMapper.h"
#include "runtime/desktop/Window.h"
#include "sim/sdk/AdOverlay.h"
#include "runtime/render/SceneRenderer.h"

namespace haul {

namespace {

constexpr double kDefaultTimeout = 20;

/// Words each step takes after its name: the fewest and the most.
const std::map<std::string, std::pair<std::size_t, std::size_t>>& arity() {
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> a{
        {"wait", {1, 1}},         {"wait_scene", {1, 2}}, {"click", {1, 2}},  {"click_text", {1, 2}},
        {"close_ad", {0, 1}},     {"key", {2, 2}},        {"press", {1, 1}},  {"mark", {0, 0}},
        {"expect_moved", {1, 1}}, {"expect_scene", {1, 1}}, {"screenshot", {1, 1}}, {"quit", {0, 0}},
    };
    return a;
}

// Accepts a word only if all of it is a number and not negative: "2.5" passes, while "20s", "-1"
// and a quoted "5" do not. The test out >= 0 also turns away NaN.
bool number(const Token& t, double& out) {
    if (t.quoted || t.text.empty()) return false;
    auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), out);
    return r.ec == std::errc() && r.ptr == t.text.data() + t.text.size() && out >= 0;
}

}  // namespace

// lines_ is read from file_, not from the moved parameter. This works because file_ is declared
// before lines_ in the class and so is initialised first.
PlayScript::PlayScript(std::filesystem::path file, Engine& engine, Window& window, SceneRenderer& renderer)
    : file_(std::move(file)), engine_(engine), window_(window), renderer_(renderer), lines_(read(file_)) {}

// Refuses a bad line before any step has run, so run() can index words and parse numbers without
// checking again. A new step needs an entry in arity(), its own word checks here and a branch in
// run().
std::vector<PlayScript::Line> PlayScript::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot open the play script");
    std::vector<Line> lines;
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        auto where = [&] { return file.string() + ":" + std::to_string(n) + ": "; };
        std::vector<Token> words;
        try {
            words = tokenize(text);
        } catch (const ScriptError& e) {
            throw std::runtime_error(where() + e.what());
        }
        // Lines without words are skipped but still counted, so the numbers in messages match the
        // file.
        if (words.empty()) continue;
        auto it = arity().find(words[0].text);
        if (it == arity().end() || words[0].quoted) throw std::runtime_error(where() + "unknown step '" + words[0].text + "'");
        std::size_t args = words.size() - 1;
        if (args < it->second.first || args > it->second.second)
            throw std::runtime_error(where() + "wrong number of words for '" + words[0].text + "'");
        double d = 0;
        const std::string& w = words[0].text;
        bool timed = w == "wait_scene" || w == "click" || w == "click_text";
        if ((w == "wait" || w == "expect_moved") && !number(words[1], d)) throw std::runtime_error(where() + "'" + w + "' takes a number");
        // The time-out is the last word and optional, so it is checked only when the count shows
        // it is there: "click A" has one argument and no time-out, "click A 5" has two.
        if (((timed && args == 2) || (w == "close_ad" && args == 1)) && !number(words.back(), d))
            throw std::runtime_error(where() + "the time-out must be a number of seconds");
        if ((w == "key" || w == "press") && keycodeOf(words[1].text) == 0)
            throw std::runtime_error(where() + "unknown key '" + words[1].text + "'");
        if (w == "key" && words[2].text != "down" && words[2].text != "up") throw std::runtime_error(where() + "key KEY down|up");
        lines.push_back({n, std::move(words)});
    }
    return lines;
}

// Builds the reverse of InputMapper::keyName by calling it on each key, so the two cannot drift
// apart in spelling. The back key and the keypad's Enter are left out, which makes "escape" and
// "return" stand for the main keys. 0 can mean "unknown" because it is SDL's own code for an
// unknown key.
int PlayScript::keycodeOf(const std::string& name) {
    static const std::map<std::string, int> codes = [] {
        std::map<std::string, int> m;
        for (int k = SDLK_a; k <= SDLK_z; ++k) m[InputMapper::keyName(k)] = k;
        for (int k = SDLK_0; k <= SDLK_9; ++k) m[InputMapper::keyName(k)] = k;
        for (int k : {int(SDLK_F1), int(SDLK_F2), int(SDLK_F3), int(SDLK_F4), int(SDLK_F5), int(SDLK_F6), int(SDLK_F7),
                      int(SDLK_F8), int(SDLK_F9), int(SDLK_F10), int(SDLK_F11), int(SDLK_F12), int(SDLK_SPACE),
                      int(SDLK_ESCAPE), int(SDLK_RETURN), int(SDLK_UP), int(SDLK_DOWN), int(SDLK_LEFT), int(SDLK_RIGHT)})
            m[InputMapper::keyName(k)] = k;
        return m;
    }();
    auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
}

double PlayScript::elapsed() const { return engine_.unscaledTime() - startedAt_; }

void PlayScript::fail(const Line& line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", file_.c_str(), line.number, why.c_str());
    failed_ = true;
    // Moving to the end makes done() true as well, so a caller has to ask failed() to tell a
    // failure from a finished script.
    next_ = lines_.size();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// timeoutWord is the index of the optional word within the line. "click A 5" has three words, so
// index 2 gives a limit of 5; "click A" has two and keeps byDefault. The word was checked by
// read(), so the result of number() is not needed.
bool PlayScript::timedOut(const Line& line, std::size_t timeoutWord, double byDefault) {
    double limit = byDefault;
    if (line.words.size() > timeoutWord) number(line.words[timeoutWord], limit);
    return elapsed() > limit;
}

void PlayScript::step() {
    // Steps that complete at once run on in the same frame; a waiting step holds the rest.
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_];
        // Sets up the line once, on its first try. Later frames find started_ true and keep the
        // start time and phase.
        if (!started_) {
            started_ = true;
            startedAt_ = engine_.unscaledTime();
            phase_ = 0;
        }
        if (!run(line)) return;
        // fail() has already moved next_ to the end, so it must not be advanced again, even when
        // run() returned true.
        if (failed_) return;
        ++next_;
        started_ = false;
    }
}

// Uses x and y only; movement along z does not count. When found is false the returned position
// means nothing, so callers must test it first.
Vec2 PlayScript::vehiclePosition(bool& found) const {
    GameObject* vehicle = Role::first(kPlayerRole);
    found = vehicle != nullptr;
    if (!vehicle) return {};
    Vec3 p = vehicle->transform().position();
    return {p.x, p.y};
}

// Gives the button's centre in canvas coordinates, and only when a press there would reach that
// button. False can simply mean "not yet", which is why the click steps call this again each
// frame.
bool PlayScript::clickable(const std::string& what, bool byText, float& x, float& y) const {
    Button* button = nullptr;
    Rect r;
    if (byText) {
        // Takes the first text that matches exactly and belongs to a button, passing over plain
        // labels with the same words. If that button cannot be pressed, a later one with the same
        // label is not tried.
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
    r = rt->rect;
    x = r.x + r.w / 2;
    y = r.y + r.h / 2;
    // Anything drawn over the centre, such as an ad or a dialog, makes this fail. The button's own
    // label or icon does not, as buttonOf leads back to the button.
    const DrawItem* top = renderer_.hit(x, y);
    return top && SceneRenderer::buttonOf(*top) == button;
}

// Sends motion, down and up together, because an overlay press needs the same action under the
// pointer at both ends and no frame in between. Returns false when no close or skip control is
// drawn, which is normal while an ad does not yet offer one.
bool PlayScript::pressAdControl() {
    for (const DrawItem& item : renderer_.items())
        if (item.kind == DrawItem::Kind::Overlay && (item.action == AdOverlay::kClose || item.action == AdOverlay::kSkip)) {
            float x = item.rect.x + item.rect.w / 2, y = item.rect.y + item.rect.h / 2;
            pushMouse(SDL_MOUSEMOTION, x, y);
            pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            pushMouse(SDL_MOUSEBUTTONUP, x, y);
            return true;
        }
    return false;
}

// Converts to window pixels because InputMapper turns an event's position back into canvas
// coordinates.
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
    e.key.keysym.sym = keycodeOf(name);
    SDL_PushEvent(&e);
}

bool PlayScript::run(const Line& line) {
    const std::string& cmd = line.words[0].text;
    auto arg = [&](std::size_t i) -> const std::string& { return line.words[i].text; };
    if (cmd == "wait") {
        double s = 0;
        number(line.words[1], s);
        return elapsed() >= s;
    }
    if (cmd == "wait_scene") {
        if (engine_.activeScene() == arg(1)) return true;
        if (timedOut(line, 2, kDefaultTimeout)) fail(line, "the scene " + arg(1) + " did not come; the scene is " + engine_.activeScene());
        return false;
    }
    if (cmd == "click" || cmd == "click_text") {
        // Second frame of a click: the button comes up where it went down, even if the widget has
        // moved since. Completing here lets the next step start in this same frame.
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
        // Tried on each waiting frame, whether or not a control is there yet. The time-out still
        // bounds the wait, and time spent on the ad counts towards it.
        if (AdOverlay::holdsScreen()) pressAdControl();
        if (timedOut(line, 2, kDefaultTimeout))
            fail(line, "no pressable button " + std::string(cmd == "click" ? "at " : "labelled ") + arg(1) + " in the scene " +
                           engine_.activeScene());
        return false;
    }
    if (cmd == "close_ad") {
        // After the press, waits for the ad to leave the screen, but goes on after one second in
        // any case.
        if (phase_ == 1) return !AdOverlay::holdsScreen() || elapsed() > 1;
        if (AdOverlay::holdsScreen() && pressAdControl()) {
            phase_ = 1;
            // Restarts the clock so that this second counts from the press and not from the start
            // of the step.
            startedAt_ = engine_.unscaledTime();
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
        // The phase picks the event: down in the first frame (phase 0), up in the second (phase
        // 1).
        pushKey(arg(1), phase_ == 0);
        if (phase_ == 1) return true;
        phase_ = 1;
        return false;
    }
    if (cmd == "mark" || cmd == "expect_moved") {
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
        // Measures the straight line from the mark, not the distance driven. From (3, 4) to (6, 8)
        // is 5 units, so "expect_moved 5" passes and "expect_moved 6" fails; a loop back to the
        // mark counts as 0.
        float moved = (at - mark_).length();
        if (moved < want) fail(line, "the vehicle moved " + std::to_string(moved) + " units, not " + arg(1));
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
    // The quit event only waits in the queue, so steps written after this one still start within
    // the same call of step().
    if (cmd == "quit") {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return true;
    }
    // Reached only by a step that arity() lists but no branch above handles; it would pass without
    // doing anything.
    return true;
}

}  // namespace haul
