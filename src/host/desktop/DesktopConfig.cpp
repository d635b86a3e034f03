/*
 * Turns the desktop settings into JSON and back, and edits the key and gamepad bindings. load()
 * hands the file's text to fromJson(), which starts from the defaults, takes over the entries that
 * pass their checks and reports those it refuses. save() writes the text of toJson() to a
 * temporary file and renames it into place; load() calls it too, to replace a file that is not a
 * JSON object. In memory a binding is an SDL code in a list indexed by the action's integer value;
 * in the file it is an SDL name.
 */
#include "host/desktop/DesktopConfig.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/core/PrintableText.h"
#include "runtime/store/RegularFile.h"

namespace haul {

namespace {

struct ActionText {
    const char* name;
    const char* label;
};
// Indexed by the integer value of an Action, so the order must follow the enum. The first text is
// also the action's key in the settings file: after a rename, saved entries under the old name are
// refused as unknown.
constexpr ActionText kActions[kActionCount] = {
    {"throttle", "Accelerate"}, {"reverse", "Reverse"}, {"steer_left", "Steer left"}, {"steer_right", "Steer right"},
    {"brake", "Brake"},         {"horn", "Horn"},       {"lights", "Brake lights"},   {"pause", "Pause"},
};

constexpr int kMinWindow = 320, kMaxWindow = 16384;

using json = nlohmann::ordered_json;

}  // namespace

const char* actionName(Action a) { return kActions[int(a)].name; }
const char* actionLabel(Action a) { return kActions[int(a)].label; }

// The match is exact, including case; a name outside the table gives nullopt.
std::optional<Action> actionNamed(const std::string& name) {
    for (int i = 0; i < kActionCount; ++i)
        if (name == kActions[i].name) return Action(i);
    return std::nullopt;
}

// The lists stand in the order of the Action enum, as in kActions.
std::array<std::vector<int>, kActionCount> DesktopConfig::defaultKeys() {
    return {{
        {SDL_SCANCODE_W, SDL_SCANCODE_UP},
        {SDL_SCANCODE_S, SDL_SCANCODE_DOWN},
        {SDL_SCANCODE_A, SDL_SCANCODE_LEFT},
        {SDL_SCANCODE_D, SDL_SCANCODE_RIGHT},
        {SDL_SCANCODE_SPACE},
        {SDL_SCANCODE_H},
        {SDL_SCANCODE_L},
        {SDL_SCANCODE_ESCAPE},
    }};
}

DesktopConfig::Bindings DesktopConfig::defaultPad() {
    // Actions not assigned here, such as throttle and steering, keep an empty list of buttons.
    Bindings b;
    b[int(Action::Brake)] = {SDL_CONTROLLER_BUTTON_X};
    b[int(Action::Horn)] = {SDL_CONTROLLER_BUTTON_Y};
    b[int(Action::Lights)] = {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
    b[int(Action::Pause)] = {SDL_CONTROLLER_BUTTON_START};
    return b;
}

// One code may be bound to several actions, so all of them are returned, in enum order; an unbound
// code gives an empty list.
std::vector<Action> DesktopConfig::actionsOf(int scancode) const {
    std::vector<Action> out;
    for (int i = 0; i < kActionCount; ++i)
        if (std::find(keys[i].begin(), keys[i].end(), scancode) != keys[i].end()) out.push_back(Action(i));
    return out;
}

// Puts code into one slot of an action and takes it from any other action that has it, handing
// over the slot's old code where possible. With throttle {W, Up} and horn {H}, binding H to
// throttle's slot 0 gives throttle {H, Up} and horn {W}, and the result names horn as from and W
// as given.
DesktopConfig::Swap DesktopConfig::rebind(Bindings& bindings, Action a, std::size_t slot, int code) {
    std::vector<int>& mine = bindings[int(a)];
    // A slot past the end means the first free one, and the cap keeps the list within
    // kMaxBindings: when it is full, the last entry is replaced.
    slot = std::min({slot, mine.size(), kMaxBindings - 1});
    // -1 marks a slot that is still empty, so there is no old code to hand over.
    const int before = slot < mine.size() ? mine[slot] : -1;
    Swap swap;
    // With {W, Up}, putting Up into slot 0 first writes W over Up and then Up into slot 0, giving
    // {Up, W}. For an empty slot the code is removed here and appended again below.
    if (auto at = std::find(mine.begin(), mine.end(), code); at != mine.end()) {
        // Already this action's: it changes places with the slot's key.
        if (before >= 0) *at = before;
        else mine.erase(at);
    } else {
        // The loop goes on after a match, because several actions can hold the same code.
        for (int i = 0; i < kActionCount; ++i) {
            std::vector<int>& other = bindings[i];
            auto at = std::find(other.begin(), other.end(), code);
            if (i == int(a) || at == other.end()) continue;
            swap.from = Action(i);
            // The old code is not handed to an action that already has it, which would list it
            // twice; that action just loses the new code.
            if (before >= 0 && std::find(other.begin(), other.end(), before) == other.end()) {
                *at = before;
                swap.given = before;
            } else {
                other.erase(at);
            }
        }
    }
    // The erase above may have shortened the list, so the slot is limited again before it is used.
    slot = std::min(slot, mine.size());
    if (slot < mine.size()) mine[slot] = code;
    else mine.push_back(code);
    return swap;
}

std::filesystem::path DesktopConfig::fileIn(const std::filesystem::path& configHome) {
    return configHome / "haul" / "desktop.json";
}

std::filesystem::path DesktopConfig::configHome() {
    // An empty or relative XDG_CONFIG_HOME is ignored. HOME comes next, and the current directory
    // is the last resort.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
    return std::filesystem::current_path() / ".config";
}

std::string DesktopConfig::toJson() const {
    json j;
    json w{{"fullscreen", window.fullscreen}, {"width", window.width}, {"height", window.height}};
    // A position is written only when both coordinates are known, as the reader drops a lone one.
    if (window.x && window.y) {
        w["x"] = *window.x;
        w["y"] = *window.y;
    }
    w["resolution"] = window.balanced ? "balanced" : "full";
    j["window"] = w;
    j["volume"] = {{"master", volume.master}, {"music", volume.music}, {"effects", volume.effects}};
    json k = json::object();
    // An action without bindings is written as an empty list, not left out. The reader takes that
    // as a choice, whereas a missing action gets its defaults back.
    for (int i = 0; i < kActionCount; ++i) {
        json names = json::array();
        for (int sc : keys[i]) names.push_back(SDL_GetScancodeName(SDL_Scancode(sc)));
        k[kActions[i].name] = names;
    }
    j["keys"] = k;
    json p = json::object();
    for (int i = 0; i < kActionCount; ++i) {
        json names = json::array();
        for (int b : pad[i]) names.push_back(SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b)));
        p[kActions[i].name] = names;
    }
    j["pad"] = p;
    j["ads"] = {{"demo", demoAds}};
    return j.dump(2) + "\n";
}

// Only text that is not a JSON object sets damaged. A wrong entry inside an object is reported and
// leaves the rest of the settings in force.
DesktopConfig DesktopConfig::fromJson(const std::string& text, const std::string& where,
                                      std::vector<std::string>& report, bool& damaged) {
    DesktopConfig c;
    damaged = false;
    // With exceptions off, a syntax error yields a discarded value, which the next check catches.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        report.push_back(where + ": not a JSON object of settings; using the default settings");
        damaged = true;
        return c;
    }
    // The entry and the reason can quote text from the file, so both go through printableText
    // before they join the report.
    auto bad = [&](const std::string& entry, const std::string& why) {
        report.push_back(where + ": " + printableText(entry) + ": " + printableText(why) + "; using its default");
    };
    // A missing section is normal and stays silent; one of the wrong type is reported. Both give
    // null, and the caller then leaves its defaults alone.
    auto section = [&](const char* name) -> const json* {
        auto it = j.find(name);
        if (it == j.end()) return nullptr;
        if (!it->is_object()) {
            bad(name, "not an object");
            return nullptr;
        }
        return &*it;
    };
    auto integer = [&](const json& s, const char* sectionName, const char* name, int lo, int hi, auto apply) {
        auto it = s.find(name);
        if (it == s.end()) return;
        // The range is checked as long long before narrowing, so 4294967296 is refused and not cut
        // down to 0. A number written with a fraction, such as 1280.0, is refused too.
        if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
            bad(std::string(sectionName) + "." + name,
                "not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        else apply(it->get<int>());
    };
    if (const json* w = section("window")) {
        if (auto it = w->find("fullscreen"); it != w->end()) {
            if (it->is_boolean()) c.window.fullscreen = it->get<bool>();
            else bad("window.fullscreen", "not true or false");
        }
        integer(*w, "window", "width", kMinWindow, kMaxWindow, [&](int v) { c.window.width = v; });
        // The least height is 320 * 9 / 16 = 180, the 16:9 partner of the least width.
        integer(*w, "window", "height", kMinWindow * 9 / 16, kMaxWindow, [&](int v) { c.window.height = v; });
        // Both coordinates are read into locals first, so a missing or refused one discards the
        // other as well.
        std::optional<int> x, y;
        integer(*w, "window", "x", -kMaxWindow, kMaxWindow, [&](int v) { x = v; });
        integer(*w, "window", "y", -kMaxWindow, kMaxWindow, [&](int v) { y = v; });
        if (x && y) {
            c.window.x = x;
            c.window.y = y;
        }
        if (auto it = w->find("resolution"); it != w->end()) {
            // A value that is not a string equals neither word and so ends up in the report.
            if (*it == "full" || *it == "balanced") c.window.balanced = *it == "balanced";
            else bad("window.resolution", "not \"full\" or \"balanced\"");
        }
    }
    if (const json* v = section("volume")) {
        for (auto [name, field] :
             {std::pair{"master", &c.volume.master}, {"music", &c.volume.music}, {"effects", &c.volume.effects}}) {
            auto it = v->find(name);
            if (it == v->end()) continue;
            if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 1)
                bad(std::string("volume.") + name, "not a number from 0 to 1");
            else *field = it->get<float>();
        }
    }
    // Reads one bindings section for keys or gamepad. The accepted lists gather in read, marked in
    // given, and reach out only after the whole section has been seen, because what the defaults
    // keep depends on all of them.
    auto bindings = [&](const char* sectionName, Bindings& out, auto codeOf, const char* what) {
        const json* k = section(sectionName);
        if (!k) return;
        std::array<bool, kActionCount> given{};
        Bindings read;
        for (auto it = k->begin(); it != k->end(); ++it) {
            auto action = actionNamed(it.key());
            std::string entry = std::string(sectionName) + "." + it.key();
            if (!action) {
                bad(entry, "no such action");
                continue;
            }
            // One unknown name drops the action's whole list: horn given as ["H", "Foo"] falls
            // back to the default horn keys.
            std::vector<int> codes;
            bool ok = it->is_array();
            if (ok)
                for (const json& name : *it) {
                    const int code = name.is_string() ? codeOf(name.get<std::string>()) : -1;
                    if (code < 0) {
                        bad(entry,
                            "'" + (name.is_string() ? name.get<std::string>() : name.dump()) + "' is not a " + what);
                        ok = false;
                        break;
                    }
                    // Repeats are dropped here, before the limit is applied, so they do not use up
                    // places.
                    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
                }
            else bad(entry, std::string("not a list of ") + what + "s");
            if (!ok) continue;
            if (codes.size() > kMaxBindings) {
                report.push_back(where + ": " + entry + ": more than " + std::to_string(kMaxBindings) + " " + what +
                                 "s; the first " + std::to_string(kMaxBindings) + " are kept");
                codes.resize(kMaxBindings);
            }
            // Reached only by a list whose names were all understood; an empty list counts and
            // unbinds the action.
            given[int(*action)] = true;
            read[int(*action)] = std::move(codes);
        }
        // A key given to one action in the file leaves the defaults of the others.
        for (int i = 0; i < kActionCount; ++i)
            if (given[i]) out[i] = read[i];
        // If the file binds horn to W and does not mention throttle, throttle's default {W, Up}
        // shrinks to {Up}. Two actions that the file itself binds to W both keep it.
        for (int i = 0; i < kActionCount; ++i)
            if (!given[i])
                std::erase_if(out[i], [&](int code) {
                    for (int g = 0; g < kActionCount; ++g)
                        if (given[g] && std::find(read[g].begin(), read[g].end(), code) != read[g].end()) return true;
                    return false;
                });
    };
    bindings(
        "keys", c.keys,
        [](const std::string& n) {
            SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
            // SDL's unknown scancode is 0, which would pass the check for negative codes, so it is
            // turned into -1.
            return sc == SDL_SCANCODE_UNKNOWN ? -1 : int(sc);
        },
        "key name");
    bindings(
        "pad", c.pad,
        [](const std::string& n) {
            SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(n.c_str());
            return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : int(b);
        },
        "gamepad button name");
    if (const json* a = section("ads")) {
        if (auto it = a->find("demo"); it != a->end()) {
            if (it->is_boolean()) c.demoAds = it->get<bool>();
            else bad("ads.demo", "not true or false");
        }
    }
    return c;
}

DesktopConfig DesktopConfig::load(const std::filesystem::path& file, std::vector<std::string>& report) {
    std::error_code ec;
    // A missing file, as on a first start, gives the defaults without a report, and none is
    // created here.
    if (!std::filesystem::exists(file, ec)) return {};
    // Only a regular file is read: a FIFO would wait for a writer.
    std::string text, why;
    if (!readRegularFile(file, text, why, 1 << 20)) {
        report.push_back(file.string() + ": cannot be read (it " + why + "); using the default settings");
        return {};
    }
    bool damaged = false;
    DesktopConfig c = fromJson(text, file.string(), report, damaged);
    if (damaged) {
        std::filesystem::path aside = file;
        aside += ".damaged";
        // The damaged file is moved away before save() writes defaults under its name, so that its
        // contents can still be looked at. On POSIX systems the rename replaces an earlier copy of
        // that name.
        std::filesystem::rename(file, aside, ec);
        if (!ec) report.push_back(file.string() + ": the damaged file is kept as " + aside.string());
        std::string error;
        if (!c.save(file, error)) report.push_back(error);
    }
    return c;
}

// Returns false with a message in error on failure, after trying to remove the temporary file.
bool DesktopConfig::save(const std::filesystem::path& file, std::string& error) const {
    std::error_code ec;
    // A failure here is not checked, since opening the temporary file then fails and is reported
    // below.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    // The temporary file lies beside the target, so the rename stays within one directory; the
    // process id keeps two running games from writing the same one.
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << toJson();
        // Flushing brings buffered write errors, such as a full disk, into the stream's state
        // before it is tested. The block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            error = file.string() + ": cannot write the settings";
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // A POSIX rename replaces the target in one step, so a reader finds either the old settings or
    // the complete new ones.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = file.string() + ": cannot write the settings (" + ec.message() + ")";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace haul
