/*
 * Runs a script line by line against a headless engine. A line is split into tokens and checked
 * for syntax before it is carried out, so the code that runs it converts arguments without
 * checking them again; the two command chains must change together. Values are read through one
 * query path, shared by print and expect, in which added handlers are asked before the built-in
 * words. A Runner installs its own app services, audio device and network client in process-wide
 * slots and clears them at its end, so two should not live at once.
 */
#include "sim/Runner.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/Net.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/ScriptHooks.h"
#include "platform/Session.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "sim/HeadlessApp.h"
#include "runtime/store/PrefsStore.h"
#include "runtime/store/DataFolderLock.h"
#include "sim/ScriptedHttpClient.h"

namespace haul {

using Json = nlohmann::json;

namespace {

// Built on first use, because addCommand is called while the static objects of other files are
// being initialised, as `capture` does, and a plain global here might not be constructed yet.
// queries() and setups() follow the same pattern.
std::map<std::string, Runner::Command>& commands() {
    static std::map<std::string, Runner::Command> c;
    return c;
}
std::vector<Runner::Query>& queries() {
    static std::vector<Runner::Query> q;
    return q;
}
std::vector<Runner::Setup>& setups() {
    static std::vector<Runner::Setup> s;
    return s;
}

// The whole text has to be a number: "1e3" gives 1000, while "12px", "+5" and an empty text give
// nothing. from_chars also accepts "inf" and "nan", so a caller that needs a finite value must
// test for it.
std::optional<double> asNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return d;
}

// As asNumber, for whole numbers: "2.0" gives nothing, since the parse stops at the dot, and so
// does a value too large for long long.
std::optional<long long> asInteger(const std::string& s) {
    if (s.empty()) return std::nullopt;
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

/// A value as print writes it.
std::string text(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_null()) return "none";
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // A whole number held as a float prints without a fraction, so 3.0 reads "3" and matches
        // what a script writes. The 1e15 bound keeps the cast within long long and the value
        // within what a double holds exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string((long long)d);
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, r.ptr);
    }
    return v.dump();
}

// A quoted token is refused even if it reads as a number, since quotes mark a text. `what` only
// names the value in the message.
double number(const Token& t, const char* what) {
    auto d = asNumber(t.text);
    if (!d || t.quoted) throw ScriptError(std::string(what) + " must be a number, got '" + t.text + "'");
    return *d;
}

// --- Durations: what a script may ask to run ---------------------------------------------

// A frame step from a microsecond to an hour, and at most kMaxFrames frames per line: a step
// or an advance that would run nothing, or more frames than a run can hold, is refused.
constexpr long long kMaxFrames = 100'000'000;
constexpr double kMinFrameDt = 1e-6;
constexpr double kMaxFrameDt = 3600;

void checkFrameCount(long long frames, const std::string& asked) {
    // LLONG_MAX is what framesToAdvance passes for a count too large to convert, hence the words
    // in place of a figure.
    if (frames > kMaxFrames)
        throw ScriptError(asked + " would run " + (frames == LLONG_MAX ? std::string("too many") : std::to_string(frames)) +
                          " frames; at most " + std::to_string(kMaxFrames) + " at a time");
}

double checkedFrameDt(double seconds) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(seconds >= kMinFrameDt && seconds <= kMaxFrameDt))
        throw ScriptError("frame_dt must be from 0.000001 to 3600 seconds");
    return seconds;
}

// Rounds up to whole frames: 1 second at a step of 0.4 is 2.5 steps and gives 3 frames. The 1e-9
// absorbs division error, so a quotient of 3.0000000000000004 gives 3 frames and not 4. Zero
// seconds is allowed and gives no frames.
long framesToAdvance(double seconds, double frameDt, const std::string& asked) {
    const double frames = std::ceil(seconds / frameDt - 1e-9);
    if (seconds > 0 && frames < 1)
        throw ScriptError("advance " + asked + " is shorter than a frame and would run none");
    // Converting a double that does not fit long long is undefined, so the size is tested before
    // the cast. The quotient may even be infinite, for a huge time over a tiny step.
    checkFrameCount(frames < 9e18 ? (long long)std::max(0.0, frames) : LLONG_MAX, "advance " + asked);
    return long(std::max(0.0, frames));
}

// Splits at the first dot, so the member may hold more of them: "Car.wheel.active" gives "Car" and
// "wheel.active", which query splits further. Neither side can be empty, and callers rely on that
// when they look at the last character of the member.
std::pair<std::string, std::string> splitTypeMember(const std::string& s, const char* what) {
    auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
        throw ScriptError(std::string("expected TYPE.") + what + ", got '" + s + "'");
    return {s.substr(0, dot), s.substr(dot + 1)};
}

/// What a set line writes: TYPE.FIELD, TYPE.FIELD[I], and either on the object at PATH as
/// TYPE@PATH.FIELD.
struct FieldTarget {
    std::string type, field;
    std::optional<std::string> path;
    std::optional<std::size_t> index;
};

// Takes the path out first, then splits what is left. "Car@/Road/Car1.gears[2]" gives the path
// "/Road/Car1" and leaves "Car.gears[2]", which becomes type Car, field gears, index 2. The path
// ends at the first dot after the @, so an object whose path has a dot in it cannot be named this
// way.
FieldTarget fieldTargetOf(const std::string& text) {
    FieldTarget out;
    std::string subject = text;
    if (auto a = subject.find('@'); a != std::string::npos) {
        auto dot = subject.find('.', a);
        if (dot == std::string::npos) throw ScriptError("expected TYPE@PATH.FIELD, got '" + subject + "'");
        out.path = subject.substr(a + 1, dot - a - 1);
        subject = subject.substr(0, a) + subject.substr(dot);
    }
    auto [typeName, field] = splitTypeMember(subject, "FIELD");
    if (auto b = field.find('['); b != std::string::npos) {
        // The length leaves out the opening and closing brackets. Empty brackets give an empty
        // text, which asInteger refuses, so "gears[]" is a bad index.
        auto i = field.back() == ']' ? asInteger(field.substr(b + 1, field.size() - b - 2)) : std::nullopt;
        if (!i || *i < 0) throw ScriptError("bad index in '" + text + "'");
        out.index = std::size_t(*i);
        field = field.substr(0, b);
    }
    out.type = std::move(typeName);
    out.field = std::move(field);
    return out;
}

/// The syntax of the runner's own commands; a word missing here is one added with addCommand
/// or unknown.
void checkArguments(const std::string& cmd, const std::vector<Token>& a) {
    auto need = [&](std::size_t n, const char* usage) {
        if (a.size() != n) throw ScriptError(std::string("usage: ") + usage);
    };
    auto oneOf = [](const Token& t, std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (t.text == w) return true;
        return false;
    };
    if (cmd == "load") {
        need(1, "load SCENE");
    } else if (cmd == "frames") {
        need(1, "frames N");
        auto n = asInteger(a[0].text);
        if (!n || *n < 0) throw ScriptError("frames takes a whole number, got '" + a[0].text + "'");
        checkFrameCount(*n, "frames " + a[0].text);
    } else if (cmd == "advance") {
        need(1, "advance SECONDS");
        double s = number(a[0], "advance");
        if (!std::isfinite(s) || s < 0) throw ScriptError("advance takes a positive number of seconds");
    } else if (cmd == "frame_dt") {
        need(1, "frame_dt SECONDS");
        checkedFrameDt(number(a[0], "frame_dt"));
    } else if (cmd == "call") {
        if (a.size() != 1 && a.size() != 2) throw ScriptError("usage: call TYPE.OP [ARG]");
        splitTypeMember(a[0].text, "OP");
    } else if (cmd == "set") {
        need(2, "set TYPE.FIELD VALUE");
        fieldTargetOf(a[0].text);
    } else if (cmd == "click") {
        need(1, "click PATH");
    } else if (cmd == "pointer") {
        need(2, "pointer PATH down|up");
        if (!oneOf(a[1], {"down", "up"})) throw ScriptError("usage: pointer PATH down|up");
    } else if (cmd == "trigger") {
        need(1, "trigger NAME");
    } else if (cmd == "collide") {
        need(1, "collide TAG | collide name=NAME");
    } else if (cmd == "spawn") {
        if (a.empty()) throw ScriptError("usage: spawn NAME [tag=TAG] [children=N]");
        // Lets through only the two known options, which is why runLine may take whatever is not
        // tag= to be children=.
        for (std::size_t i = 1; i < a.size(); ++i) {
            const std::string& o = a[i].text;
            if (o.rfind("tag=", 0) == 0) continue;
            if (o.rfind("children=", 0) == 0) {
                auto n = asInteger(o.substr(9));
                if (!n || *n < 0 || *n > 100) throw ScriptError("children= takes 0 to 100");
                continue;
            }
            throw ScriptError("unknown spawn option '" + o + "'");
        }
    } else if (cmd == "key") {
        need(2, "key KEY down|up");
        if (!oneOf(a[1], {"down", "up"})) throw ScriptError("usage: key KEY down|up");
    } else if (cmd == "press") {
        need(1, "press KEY");
    } else if (cmd == "back") {
        need(0, "back");
    } else if (cmd == "axis") {
        need(2, "axis NAME VALUE");
        number(a[1], "the axis value");
    } else if (cmd == "prefs") {
        need(3, "prefs set_int|set_float|set_string KEY VALUE");
        if (a[0].text == "set_int") {
            auto v = asInteger(a[2].text);
            // The range is checked here so that the later cast to int loses nothing.
            if (!v || a[2].quoted || *v < INT32_MIN || *v > INT32_MAX) throw ScriptError("set_int takes a 32-bit int");
        } else if (a[0].text == "set_float") {
            number(a[2], "set_float's value");
        } else if (a[0].text != "set_string") {
            throw ScriptError("usage: prefs set_int|set_float|set_string KEY VALUE");
        }
    } else if (cmd == "net") {
        need(1, "net online|offline");
        if (!oneOf(a[0], {"online", "offline"})) throw ScriptError("usage: net online|offline");
    } else if (cmd == "loading") {
        if (a.size() == 2 && a[0].text == "hold") {
            double p = number(a[1], "the held progress");
            // The negated range refuses NaN as well.
            if (!(p >= 0 && p <= 0.9)) throw ScriptError("loading hold takes a progress from 0 to 0.9");
        } else if (!(a.size() == 1 && a[0].text == "release")) {
            throw ScriptError("usage: loading hold P | loading release");
        }
    } else if (cmd == "http") {
        if (a.size() == 2 && a[0].text == "status") {
            auto code = asInteger(a[1].text);
            if (!code || *code < 100 || *code > 999) throw ScriptError("http status takes a status code");
        } else if (!(a.size() == 2 && a[0].text == "date") && !(a.size() == 1 && oneOf(a[0], {"no-date", "fail"}))) {
            throw ScriptError("usage: http date \"VALUE\" | http status CODE | http no-date | http fail");
        }
    } else if (cmd == "clear") {
        need(1, "clear LIST");
    } else if (cmd == "expect") {
        need(3, "expect QUERY OP VALUE");
        // runLine treats the last operator, >=, as the case left over, so a word added here
        // without a branch there would silently compare as >=.
        if (!oneOf(a[1], {"has", "lacks", "has_prefix", "lacks_prefix", "starts", "==", "!=", "<", "<=", ">", ">="}))
            throw ScriptError("unknown comparison '" + a[1].text + "'");
    } else if (cmd == "print") {
        need(1, "print QUERY");
    } else if (cmd == "dump") {
        need(0, "dump");
    } else if (!commands().contains(cmd) && !ScriptHooks::command(cmd)) {
        throw ScriptError("unknown command '" + cmd + "'");
    }
}

// Finds the object for a path that appears in a value being written, by looking in the running
// engine. It holds only a reference, so it must not outlive that engine; runLine makes one for
// each set line.
class WorldResolver : public RefResolver {
public:
    explicit WorldResolver(Engine& e) : e_(e) {}
    GameObject* resolve(std::string_view path) const override { return e_.findByPath(path); }

private:
    Engine& e_;
};

struct Target {
    Component* component = nullptr;
    const TypeInfo* type = nullptr;
};

}  // namespace

// A word registered twice keeps the later handler.
void Runner::addCommand(const std::string& word, Command handler) { commands()[word] = std::move(handler); }
// Handlers are asked in the order they were added and the first with an answer wins.
void Runner::addQuery(Query handler) { queries().push_back(std::move(handler)); }
// Setups run at the end of the constructor, so one added later reaches only Runners made after it.
void Runner::addSetup(Setup handler) { setups().push_back(std::move(handler)); }

// Splits a line at blanks, counting '\r' as one so that files with CRLF line ends work. A double
// quote opens a quoted token only where a token starts; inside a word it is an ordinary character.
// The closing quote ends the token even without a blank, so `"a"b` gives two tokens, and `""`
// gives an empty but present one.
std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Reached only between tokens, so a # inside a word stays part of it: `a#b` is one token,
        // `a #b` is `a` and a comment.
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\') {
                    // A backslash as the last character leaves `closed` false, so the line is
                    // reported as unterminated.
                    if (i >= line.size()) break;
                    char e = line[i++];
                    // Only the quote and the backslash can be escaped; \n and the like are
                    // refused, not passed on as they stand.
                    if (e != '"' && e != '\\') throw ScriptError(std::string("unknown escape \\") + e + " in a quoted text");
                    t.text += e;
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += d;
                }
            }
            if (!closed) throw ScriptError("unterminated quoted text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Gives nothing for a blank or comment-only line. It needs no Runner, so the syntax of a line can
// be checked without an engine.
std::optional<ScriptLine> parseScriptLine(const std::string& line) {
    std::vector<Token> tokens = tokenize(line);
    if (tokens.empty()) return std::nullopt;
    if (tokens[0].quoted) throw ScriptError("a line starts with a command, not a quoted text");
    ScriptLine out{std::move(tokens[0].text), std::vector<Token>(std::make_move_iterator(tokens.begin() + 1),
                                                                 std::make_move_iterator(tokens.end()))};
    checkArguments(out.command, out.args);
    return out;
}

// The order matters: the folder is made, then locked, and only then does the engine get the paths
// inside it. The services and the network client are installed before Session::start, so that they
// are in place when it runs. The setups come last because they receive this Runner and may use all
// of it.
Runner::Runner(RunnerOptions options) : options_(std::move(options)) {
    if (options_.dataDir) {
        dataDir_ = *options_.dataDir;
        std::filesystem::create_directories(dataDir_);
    } else {
        // The prefix has to match the start of the mkdtemp template below, or folders left behind
        // by earlier runs would not be found.
        DataFolderLock::removeAbandoned(std::filesystem::temp_directory_path(), "haul-sim-");
        std::string tmpl = (std::filesystem::temp_directory_path() / "haul-sim-XXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards `tmpl` holds the real name.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary data directory");
        dataDir_ = tmpl;
        // Marks the folder as this Runner's own, to be deleted by the destructor; a folder given
        // by the caller is kept.
        tempDir_ = true;
    }
    std::string busy;
    // `busy` is filled by acquire and becomes the message when no lock is obtained.
    if (!(lock_ = DataFolderLock::acquire(dataDir_, busy))) throw std::runtime_error(busy);
    Random::seed(options_.seed);
    EngineConfig config{options_.assetDir, dataDir_, dataDir_ / "prefs.db", options_.echoLog};
    engine_ = std::make_unique<Engine>(std::move(config));
    app_ = std::make_unique<HeadlessApp>(*engine_, dataDir_);
    app_->timeZone = options_.timeZone;
    setAppServices(app_.get());
    setAudioDevice(app_.get());
    http_ = std::make_unique<ScriptedHttpClient>();
    Network::setClient(http_.get());
    // A script starts out online; `net offline` changes that.
    Network::setReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Session::start({options_.assetDir});
    for (auto& s : setups()) s(*this);
}

Runner::~Runner() {
    // The engine goes first, while the client and services its objects may still call are
    // installed. The slots are then cleared, because app_ and http_ are destroyed with the members
    // and the slots would be left pointing at them.
    engine_.reset();
    Network::setClient(nullptr);
    setAppServices(nullptr);
    setAudioDevice(nullptr);
    if (tempDir_) {
        std::error_code ec;
        // The error_code form does not throw on a failed delete, which matters in a destructor.
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Runner::runFrames(long count) {
    for (long i = 0; i < count; ++i) engine_->runFrame(frameDt_);
}

// Gives the exit status: 0 when the script ran to its end, 1 for a failed expectation, 2 for a
// script that cannot be opened or a line in error. The first line that fails ends the run. Lines
// are parsed as they are reached, so a syntax error further down shows only after the lines above
// it have taken effect.
int Runner::run() {
    std::ifstream file;
    std::istream* in = &std::cin;
    scriptName_ = options_.script == "-" ? "-" : options_.script;
    if (options_.script != "-") {
        file.open(options_.script);
        if (!file) {
            std::fprintf(stderr, "%s: cannot open the script\n", options_.script.c_str());
            return 2;
        }
        in = &file;
    }
    std::string lineText;
    while (std::getline(*in, lineText)) {
        // Counts blank and comment lines too, so that messages give the line number an editor
        // shows.
        ++line_;
        try {
            auto parsed = parseScriptLine(lineText);
            if (!parsed) continue;
            int status = runLine(*parsed);
            if (status != 0) return status;
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), line_, printableText(e.what(), 600).c_str());
            return 2;
        } catch (const SceneError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), line_, printableText(e.what(), 600).c_str());
            return 2;
        } catch (const FieldError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), line_, printableText(e.what(), 600).c_str());
            return 2;
        }
    }
    return 0;
}

namespace {


/// The script's VALUE as JSON for set: quoted is a text, else JSON if it reads as such.
Json valueOf(const Token& t) {
    if (t.quoted) return t.text;
    try {
        return Json::parse(t.text);
    } catch (...) {
        return t.text;
    }
}

// Picks the kind of a call's argument from its spelling: 5 is an int, 5.0 a float, and 3000000000,
// too large for 32 bits, a float as well. Whatever else there is, and any quoted token, is a text.
OpArg argOf(const Token& t) {
    if (t.quoted) return t.text;
    if (auto i = asInteger(t.text); i && *i >= INT32_MIN && *i <= INT32_MAX) return int(*i);
    if (auto d = asNumber(t.text)) return float(*d);
    return t.text;
}

const TypeInfo& typeNamed(const std::string& name) {
    const TypeInfo* t = Registry::instance().find(name);
    if (!t) throw ScriptError("unknown component '" + name + "'");
    return *t;
}

// Compares the address of the type description, so only components of exactly this type count, not
// those of a derived one. Null when there is none; liveOf turns that into a script error.
Component* firstLive(Engine& e, const TypeInfo& type) {
    Component* found = nullptr;
    e.forEachLiveComponent([&](Component& c) {
        if (&c.type() == &type) {
            found = &c;
            return false;
        }
        return true;
    });
    return found;
}

Component& liveOf(Engine& e, const TypeInfo& type) {
    Component* c = firstLive(e, type);
    if (!c) throw ScriptError("no live " + type.name);
    return *c;
}

// Searches depth first, an object before its children and the roots in order. An object that is
// inactive or about to be destroyed hides everything below it, which is why testing activeSelf at
// each step is enough.
GameObject* firstNamed(Engine& e, const std::string& name) {
    std::function<GameObject*(GameObject&)> walk = [&](GameObject& o) -> GameObject* {
        if (!o.activeSelf() || o.isPendingDestroy()) return nullptr;
        if (o.name() == name) return &o;
        for (GameObject* c : o.children())
            if (GameObject* f = walk(*c)) return f;
        return nullptr;
    };
    for (GameObject* r : e.roots())
        if (GameObject* f = walk(*r)) return f;
    return nullptr;
}

// A component stands for the object it sits on, so a reference of either kind can be asked for the
// same properties. dynamic_cast of null gives null, so an unset reference passes through as null.
GameObject* objectOf(Tracked* t) {
    if (auto* o = dynamic_cast<GameObject*>(t)) return o;
    if (auto* c = dynamic_cast<Component*>(t)) return &c->gameObject();
    return nullptr;
}

// Reads one property of the object behind `target`; `q` is the full query, used only in messages.
// No object at all reads as null, which prints as "none", but an object lacking the component the
// property needs is an error.
Json propOf(Tracked* target, const std::string& prop, const std::string& q) {
    GameObject* o = objectOf(target);
    if (!o) return nullptr;  // a reference that reads as none
    if (prop == "active") return o->activeSelf();
    if (prop == "activeInHierarchy") return o->activeInHierarchy();
    if (prop == "name") return o->name();
    if (prop == "tag") return o->tag();
    if (prop == "childCount") return o->childCount();
    if (prop == "text") {
        if (auto* t = o->GetComponent<Text>()) return t->text;
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no Text");
    }
    if (prop == "interactable") {
        if (auto* b = o->GetComponent<Button>()) return b->interactable;
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no Button");
    }
    if (prop == "fill") {
        if (auto* i = o->GetComponent<Image>()) return detail::floatToDouble(i->fillAmount);
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no Image");
    }
    if (prop == "sprite") {
        // An image without a sprite reads as none, so a script can expect that.
        if (auto* i = o->GetComponent<Image>()) return i->shownSprite().empty() ? Json(nullptr) : Json(i->shownSprite().name);
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no Image");
    }
    if (prop == "value") {
        if (auto* s = o->GetComponent<Slider>()) return detail::floatToDouble(s->value);
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no Slider");
    }
    // This reads position(), whereas dump writes localPosition, so the two need not agree for an
    // object that has a parent.
    if (prop == "position") return Codec<Vec3>::encode(o->transform().position());
    if (prop == "rotation") return Codec<Vec3>::encode(o->transform().localEulerAngles);
    if (prop == "x") return detail::floatToDouble(o->transform().position().x);
    if (prop == "y") return detail::floatToDouble(o->transform().position().y);
    if (prop == "angle") return detail::floatToDouble(o->transform().angleZ());
    if (prop == "collider") {
        if (auto* c = o->GetComponent<Collider>()) return c->enabled();
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no collider");
    }
    if (prop.rfind("animator.", 0) == 0) {
        // The rest of the name after "animator." is the parameter, dots included.
        if (auto* a = o->GetComponent<Animator>()) return a->GetBool(prop.substr(9));
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no Animator");
    }
    if (prop.rfind("emission", 0) == 0) {
        if (auto* m = o->GetComponent<MeshRenderer>()) return Codec<Color>::encode(m->material().GetColor("_EmissionColor"));
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no MeshRenderer");
    }
    throw ScriptError("unknown property '" + prop + "' in '" + q + "'");
}

}  // namespace

// Tries the forms from the most specific to the most general: added handlers, fixed words,
// recorded lists, dotted words, object paths and last component fields. The first that fits wins,
// so an added handler can take over a built-in word, and a type that shares its name with a list,
// or is named prefs or count, cannot be reached by the plain TYPE.FIELD form.
Json Runner::query(const std::string& q) {
    for (auto& h : queries())
        if (auto v = h(*this, q)) return *v;
    for (auto& h : ScriptHooks::queries())
        if (auto v = h(q)) return *v;
    if (q == "scene") return engine_->activeScene();
    if (q == "timescale") return detail::floatToDouble(engine_->timeScale());
    if (q == "frame") return engine_->frameIndex();
    if (q == "time") return engine_->scaledTime();
    if (q == "app.quit") return app_->quitRequested;
    if (q == "app.sleepTimeout") return app_->sleepTimeout;
    if (q == "app.cursorLocked") return app_->cursorLocked;
    if (auto* list = engine_->recorder().list(q)) return Json(*list);
    // Applies only when the part before the bracket is a list; otherwise the text goes on to be
    // read as TYPE.FIELD[I].
    if (auto b = q.find('['); b != std::string::npos && q.back() == ']') {
        if (auto* list = engine_->recorder().list(q.substr(0, b))) {
            auto i = asInteger(q.substr(b + 1, q.size() - b - 2));
            if (!i || *i < 0) throw ScriptError("bad index in '" + q + "'");
            // Past the end of a list reads as none, so a script can test that an entry has not
            // been recorded yet. An index past the end of a field's array is an error instead.
            if (std::size_t(*i) >= list->size()) return nullptr;
            return (*list)[std::size_t(*i)];
        }
    }
    auto dot = q.find('.');
    if (dot != std::string::npos) {
        std::string head = q.substr(0, dot), rest = q.substr(dot + 1);
        if (auto* list = engine_->recorder().list(head)) {
            if (rest == "count") return list->size();
            throw ScriptError("unknown query '" + q + "'");
        }
        if (head == "prefs") {
            // Splits only at the first dot, so a key may contain dots: "prefs.int.level.best" asks
            // for the int under "level.best".
            auto d2 = rest.find('.');
            if (d2 == std::string::npos) throw ScriptError("expected prefs.KIND.KEY, got '" + q + "'");
            std::string kind = rest.substr(0, d2), key = rest.substr(d2 + 1);
            if (kind == "int") return Prefs::GetInt(key);
            if (kind == "float") return detail::floatToDouble(Prefs::GetFloat(key));
            if (kind == "string") return Prefs::GetString(key);
            if (kind == "has") return Prefs::HasKey(key);
            throw ScriptError("unknown prefs kind '" + kind + "' (int, float, string, has)");
        }
        if (head == "count") {
            // The count is over live components of exactly this type, as in firstLive.
            const TypeInfo& t = typeNamed(rest);
            int n = 0;
            engine_->forEachLiveComponent([&](Component& c) {
                if (&c.type() == &t) ++n;
                return true;
            });
            return n;
        }
    }
    if (!q.empty() && q.front() == '/') {
        // The property starts at the first dot after the path's last name begins.
        auto last = q.find('.', q.rfind('/'));
        if (last == std::string::npos) throw ScriptError("expected /PATH.PROP, got '" + q + "'");
        // Only the last name in the path must be free of dots: "/v1.2/Car.x" asks for x of the
        // object at "/v1.2/Car".
        GameObject* o = engine_->findByPath(q.substr(0, last));
        if (!o) throw ScriptError("no object at '" + q.substr(0, last) + "'");
        return propOf(o, q.substr(last + 1), q);
    }
    // TYPE.FIELD, TYPE.FIELD.PROP, TYPE.FIELD[I], TYPE.FIELD[I].PROP; TYPE@PATH.FIELD names
    // the component on the object at PATH instead of the first live one.
    std::string qq = q;
    GameObject* at = nullptr;
    if (auto a = q.find('@'); a != std::string::npos) {
        auto dot = q.find('.', a);
        if (dot == std::string::npos) throw ScriptError("expected TYPE@PATH.FIELD, got '" + q + "'");
        std::string path = q.substr(a + 1, dot - a - 1);
        at = engine_->findByPath(path);
        if (!at) throw ScriptError("no object at '" + path + "'");
        // Leaves the plain form for the code below: "Car@/Road/Car1.speed" becomes "Car.speed",
        // with `at` set to the object.
        qq = q.substr(0, a) + q.substr(dot);
    }
    auto [typeName, member] = splitTypeMember(qq, "FIELD");
    const TypeInfo& type = typeNamed(typeName);
    std::string field = member, prop;
    std::optional<std::size_t> index;
    // The property is cut off before the index is read: "wheels[2].active" gives the property
    // "active" and the field "wheels[2]", which then becomes wheels and 2.
    if (auto d = member.find('.'); d != std::string::npos) {
        field = member.substr(0, d);
        prop = member.substr(d + 1);
    }
    if (auto b = field.find('['); b != std::string::npos) {
        if (field.back() != ']') throw ScriptError("bad index in '" + q + "'");
        auto i = asInteger(field.substr(b + 1, field.size() - b - 2));
        if (!i || *i < 0) throw ScriptError("bad index in '" + q + "'");
        index = std::size_t(*i);
        field = field.substr(0, b);
    }
    // Static fields come first and need no live component, so they can be read before any scene
    // has one.
    if (const StaticFieldInfo* sf = type.staticField(field)) {
        if (index) throw ScriptError("'" + q + "': static fields have no elements");
        if (!prop.empty()) return propOf(sf->target(), prop, q);
        return sf->get();
    }
    const FieldInfo* f = type.field(field);
    // Each component has an enabled flag that is not among its declared fields. A declared field
    // of that name wins, since `f` is then set.
    if (!f && field == "enabled" && !index && prop.empty()) {
        Component* inst = at ? at->GetComponent(type) : &liveOf(*engine_, type);
        // liveOf throws when it finds nothing, so `inst` can be null only if `at` was given, and
        // at->path() is then valid. The same holds for the check further down.
        if (!inst) throw ScriptError("object '" + at->path() + "' has no " + type.name);
        return inst->enabled();
    }
    if (!f) throw ScriptError("unknown field '" + field + "' of " + type.name);
    Component* inst = at ? at->GetComponent(type) : &liveOf(*engine_, type);
    if (!inst) throw ScriptError("object '" + at->path() + "' has no " + type.name);
    Component& c = *inst;
    if (index) {
        if (!f->isArray()) throw ScriptError("'" + field + "' of " + type.name + " is not an array");
        if (*index >= f->size(c))
            throw ScriptError("index " + std::to_string(*index) + " is outside '" + field + "' (length " +
                              std::to_string(f->size(c)) + ")");
        if (!prop.empty()) return propOf(f->targetAt(c, *index), prop, q);
        return f->getAt(c, *index);
    }
    if (!prop.empty()) {
        // On an array "count" is its length; any other property is read from the object the field
        // refers to.
        if (prop == "count" && f->isArray()) return f->size(c);
        return propOf(f->target(c), prop, q);
    }
    return f->get(c);
}

// Describes the whole state as one JSON value: time, the tree of objects with the fields of their
// components, prefs and recorded lists. Inactive objects are included, with their active flag.
// Json keeps the keys of an object sorted, so their order does not depend on the order in which
// they are filled in here.
Json Runner::dump() {
    Json out;
    out["scene"] = engine_->activeScene();
    out["timescale"] = detail::floatToDouble(engine_->timeScale());
    out["frame"] = engine_->frameIndex();
    out["time"] = engine_->scaledTime();
    // A std::function because the lambda calls itself for the children, which a plain auto lambda
    // cannot do by name.
    std::function<Json(GameObject&)> obj = [&](GameObject& o) {
        Json j{{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}};
        j["position"] = Codec<Vec3>::encode(o.transform().localPosition);
        Json comps = Json::array();
        for (auto& c : o.components()) {
            Json cj{{"type", c->type().name}, {"enabled", c->enabled()}};
            for (auto& f : c->type().fields) cj[f->name] = f->get(*c);
            comps.push_back(cj);
        }
        j["components"] = comps;
        Json kids = Json::array();
        for (GameObject* ch : o.children()) kids.push_back(obj(*ch));
        j["children"] = kids;
        return j;
    };
    Json objects = Json::array();
    for (GameObject* r : engine_->roots()) {
        Json j = obj(*r);
        // Written for roots only; the objects below carry no such key.
        j["persistent"] = r->isPersistent();
        objects.push_back(j);
    }
    out["objects"] = objects;
    Json prefs = Json::object();
    for (auto& e : Prefs::store()->entries())
        prefs[e.key] = Json{{"kind", std::string(PrefsStore::kindName(e.kind))}, {"value", e.value}};
    out["prefs"] = prefs;
    Json lists = Json::object();
    for (auto& n : Recorder::names()) lists[n] = *engine_->recorder().list(n);
    // Dereferenced without a test, so each name that Recorder::names() gives must have a list.
    out["lists"] = lists;
    return out;
}

// Gives 0 when the line was carried out and 1 when an expectation failed; other trouble is thrown
// and reported by run.
int Runner::runLine(const ScriptLine& line) {
    // parseScriptLine has checked the syntax: the counts and forms below hold.
    const std::string& cmd = line.command;
    const std::vector<Token>& a = line.args;
    Engine& e = *engine_;

    if (cmd == "load") {
        e.loadSceneNow(a[0].text);
    } else if (cmd == "frames") {
        runFrames(long(*asInteger(a[0].text)));
    } else if (cmd == "advance") {
        // The count is worked out here and not during the syntax check, because it depends on the
        // frame step in force when the line runs.
        runFrames(framesToAdvance(number(a[0], "advance"), frameDt_, a[0].text));
    } else if (cmd == "frame_dt") {
        // Applies to the frames run after this line; those already run are not affected.
        frameDt_ = checkedFrameDt(number(a[0], "frame_dt"));
    } else if (cmd == "call") {
        auto [typeName, opName] = splitTypeMember(a[0].text, "OP");
        const TypeInfo& type = typeNamed(typeName);
        const OpInfo* op = type.op(opName);
        if (!op) throw ScriptError("unknown operation '" + opName + "' of " + type.name);
        OpArg arg = a.size() == 2 ? argOf(a[1]) : OpArg{};
        // A static operation runs without a live component; any other goes to the first live one
        // of the type.
        Component* target = op->isStatic ? nullptr : &liveOf(e, type);
        try {
            Registry::invoke(target, *op, arg);
        } catch (const FieldError& err) {
            // An argument that does not fit the operation is a mistake in the script, so it ends
            // the run.
            throw ScriptError(err.what());
        } catch (const std::exception& err) {
            // An exception from the operation itself is logged as an error of the game and the
            // script goes on, so a later line can look at what happened.
            e.logError(std::string(err.what()) + " (in " + type.name + "." + op->name + ")");
        }
    } else if (cmd == "set") {
        FieldTarget target = fieldTargetOf(a[0].text);
        GameObject* at = nullptr;
        if (target.path) {
            at = e.findByPath(*target.path);
            if (!at) throw ScriptError("no object at '" + *target.path + "'");
        }
        const TypeInfo& type = typeNamed(target.type);
        // Called only once a component is really needed, so that writing a static field works
        // without a live one.
        auto instance = [&]() -> Component& {
            if (!at) return liveOf(e, type);
            Component* c = at->GetComponent(type);
            if (!c) throw ScriptError("object '" + at->path() + "' has no " + type.name);
            return *c;
        };
        const std::string& field = target.field;
        const std::optional<std::size_t>& index = target.index;
        WorldResolver resolver(e);
        try {
            if (const StaticFieldInfo* sf = type.staticField(field)) {
                if (index) throw ScriptError("static fields have no elements");
                sf->set(valueOf(a[1]), resolver);
                return 0;
            }
            if (field == "enabled" && !type.field(field)) {
                bool on = false;
                // Decoded before the component is looked up, so a bad value changes nothing.
                Codec<bool>::decode(valueOf(a[1]), on, resolver);
                instance().setEnabled(on);
                return 0;
            }
            const FieldInfo* f = type.field(field);
            if (!f) throw ScriptError("unknown field '" + field + "' of " + type.name);
            Component& c = instance();
            if (index) {
                if (!f->isArray()) throw ScriptError("'" + field + "' of " + type.name + " is not an array");
                f->setAt(c, *index, valueOf(a[1]), resolver);
            } else {
                f->set(c, valueOf(a[1]), resolver);
            }
        } catch (const FieldError& err) {
            // Puts the target in front of the message, since the codec that threw does not know
            // which field the script named.
            throw ScriptError(a[0].text + ": " + err.what());
        }
    } else if (cmd == "click" || cmd == "pointer") {
        GameObject* o = e.findByPath(a[0].text);
        if (!o) throw ScriptError("no object at '" + a[0].text + "'");
        auto* b = o->GetComponent<Button>();
        if (!b) throw ScriptError("object '" + a[0].text + "' has no Button");
        if (cmd == "click") b->click();
        else if (a[1].text == "down") b->pointerDown();
        else b->pointerUp();
    } else if (cmd == "trigger" || cmd == "collide") {
        // The player's vehicle: the object of the first live CarCollisionDetection, else the
        // first live object tagged "Player".
        GameObject* vehicle = nullptr;
        // Null in a game without this type; the tag is then the only way to find the vehicle.
        if (const TypeInfo* ccd = Registry::instance().find("CarCollisionDetection"))
            if (Component* c = firstLive(e, *ccd)) vehicle = &c->gameObject();
        if (!vehicle) vehicle = e.findWithTag("Player");
        if (!vehicle) throw ScriptError("no player vehicle (no live CarCollisionDetection)");
        GameObject* other = nullptr;
        std::string what = a[0].text;
        // trigger always takes a name, while collide takes a tag unless the argument starts with
        // name=.
        if (cmd == "trigger") other = firstNamed(e, what);
        else if (what.rfind("name=", 0) == 0) other = firstNamed(e, what.substr(5));
        else other = e.findWithTag(what);
        if (!other) throw ScriptError("no live object " + std::string(cmd == "trigger" || what.rfind("name=", 0) == 0 ? "named '" : "tagged '") +
                                      (what.rfind("name=", 0) == 0 ? what.substr(5) : what) + "'");
        Collider* oc = other->GetComponent<Collider>();
        // Ends the line as a success, with nobody told.
        if (oc && !oc->isActiveAndEnabled()) return 0;  // a disabled collider meets nothing
        // The vehicle's collider may sit on a child. Without any, the vehicle is still told of the
        // contact, but the other object is not.
        Collider* vc = vehicle->GetComponentInChildren<Collider>();
        // The components are copied to a list first, because a handler may add or remove some
        // while the messages go out. Whether one is enabled is asked just before its turn, so a
        // component that an earlier handler switched off is passed over.
        auto send = [&](GameObject& to, auto&& f) {
            std::vector<Component*> comps;
            for (auto& c : to.components()) comps.push_back(c.get());
            for (Component* c : comps)
                if (c->isActiveAndEnabled()) e.guarded(*c, cmd == "trigger" ? "OnTriggerEnter" : "OnCollisionEnter", [&] { f(*c); });
        };
        if (cmd == "trigger") {
            if (!oc) throw ScriptError("object '" + other->path() + "' has no collider");
            send(*vehicle, [&](Component& c) { c.OnTriggerEnter(*oc); });
            // Asked again because the vehicle's handlers have just run and may have switched the
            // other collider off; that object then gets no message.
            if (vc && oc->isActiveAndEnabled()) send(*other, [&](Component& c) { c.OnTriggerEnter(*vc); });
        } else {
            // `oc` may be null here: unlike trigger, collide accepts an object without a collider.
            Collision col{other, oc, {}};
            send(*vehicle, [&](Component& c) { c.OnCollisionEnter(col); });
            if (vc && (!oc || oc->isActiveAndEnabled())) {
                Collision back{vehicle, vc, {}};
                send(*other, [&](Component& c) { c.OnCollisionEnter(back); });
            }
        }
    } else if (cmd == "spawn") {
        // Counts for the whole process and is never reset, so a second Runner goes on from where
        // the first stopped.
        static int spawned = 0;
        GameObject* o = e.createObject(a[0].text);
        ++spawned;
        // Puts spawned objects far out and apart from each other: the first at x = 101000, the
        // second at 102000.
        o->transform().localPosition = {100000.0f + 1000.0f * spawned, 100000.0f, 0};
        long children = 0;
        for (std::size_t i = 1; i < a.size(); ++i) {
            const std::string& opt = a[i].text;
            if (opt.rfind("tag=", 0) == 0) o->setTag(opt.substr(4));
            else children = long(*asInteger(opt.substr(9)));  // children=N
        }
        // `spawn Box children=2` makes Box_child0 and Box_child1 under Box, both inactive.
        for (long i = 0; i < children; ++i) {
            GameObject* c = e.createObject(a[0].text + "_child" + std::to_string(i), o);
            c->SetActive(false);
        }
        // trigger refuses an object without a collider, and the animator property needs an
        // Animator, so a spawned object gets both.
        o->AddComponent<BoxCollider>();
        o->AddComponent<Animator>();
    } else if (cmd == "key") {
        if (a[1].text == "down") e.keyDown(a[0].text);
        else e.keyUp(a[0].text);
    } else if (cmd == "press") {
        e.pressKey(a[0].text);
    } else if (cmd == "back") {
        e.pressKey("escape");
    } else if (cmd == "axis") {
        e.input().axes[a[0].text] = float(number(a[1], "the axis value"));
    } else if (cmd == "prefs") {
        const std::string& op = a[0].text;
        if (op == "set_int") Prefs::SetInt(a[1].text, int(*asInteger(a[2].text)));
        else if (op == "set_float") Prefs::SetFloat(a[1].text, float(number(a[2], "set_float's value")));
        else Prefs::SetString(a[1].text, a[2].text);
    } else if (cmd == "net") {
        if (a[0].text == "online") Network::setReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        else Network::setReachability(NetworkReachability::NotReachable);
    } else if (cmd == "loading") {
        if (a[0].text == "hold") e.holdLoading(float(number(a[1], "the held progress")));
        else e.holdLoading(-1);
    } else if (cmd == "http") {
        // These settings go to the client that the constructor installed in Network.
        if (a[0].text == "date") http_->setDate(a[1].text);
        else if (a[0].text == "status") http_->setStatus(long(*asInteger(a[1].text)));
        else if (a[0].text == "no-date") http_->removeDate();
        else http_->setFailing();
    } else if (cmd == "clear") {
        auto* list = e.recorder().list(a[0].text);
        if (!list) throw ScriptError("unknown list '" + a[0].text + "'");
        // Empties the list but keeps its name known, so later expectations see only what is
        // recorded from here on.
        list->clear();
    } else if (cmd == "expect") {
        Json actual = query(a[0].text);
        const std::string& op = a[1].text;
        const std::string& want = a[2].text;
        bool ok = false;
        // The list operators compare entries as print would write them, and quotes around the
        // value make no difference. With the single entry "coin_1", `has coin` fails and
        // `has_prefix coin` holds. On an empty list lacks holds and has fails.
        if (op == "has" || op == "lacks" || op == "has_prefix" || op == "lacks_prefix") {
            if (!actual.is_array()) throw ScriptError(op + " needs a list, and '" + a[0].text + "' is not one");
            bool any = false;
            for (auto& entry : actual) {
                std::string s = text(entry);
                if (op == "has" || op == "lacks" ? s == want : s.rfind(want, 0) == 0) any = true;
            }
            ok = (op == "has" || op == "has_prefix") ? any : !any;
        } else if (op == "starts") {
            ok = text(actual).rfind(want, 0) == 0;
        } else {  // == != < <= > >=
            int cmp = 0;
            auto wantNumber = asNumber(want);
            // Compares as numbers only if both sides are numbers and the value is not quoted;
            // otherwise both are compared as texts.
            if (actual.is_number() && wantNumber && !a[2].quoted) {
                double x = actual.get<double>(), y = *wantNumber;
                // An integer against a whole number is compared exactly. Otherwise a difference of
                // up to 0.0001 counts as equal, for all six operators: with 0.30005 against 0.3,
                // == and <= hold, while > does not.
                bool integral = !actual.is_number_float() && std::floor(y) == y;
                if (integral ? x == y : std::fabs(x - y) <= 1e-4) cmp = 0;
                else cmp = x < y ? -1 : 1;
            } else {
                // Texts are ordered character by character, so "10" comes before "9".
                std::string x = text(actual);
                cmp = x == want ? 0 : (x < want ? -1 : 1);
            }
            ok = op == "==" ? cmp == 0 : op == "!=" ? cmp != 0 : op == "<" ? cmp < 0 : op == "<=" ? cmp <= 0
                 : op == ">" ? cmp > 0 : cmp >= 0;
        }
        if (!ok) {
            std::string got = actual.is_array() ? actual.dump() : text(actual);
            std::fprintf(stderr, "%s:%d: expected %s %s %s, got %s\n", scriptName_.c_str(), line_,
                         printableText(a[0].text).c_str(), op.c_str(), printableText(want).c_str(),
                         printableText(got).c_str());
            // Not thrown as an error, so that run can end with 1 and a failed expectation can be
            // told from a broken script.
            return 1;
        }
    } else if (cmd == "print") {
        Json v = query(a[0].text);
        if (v.is_array())
            for (auto& entry : v) std::printf("%s\n", text(entry).c_str());
        else
            std::printf("%s\n", text(v).c_str());
        // Flushed at once, so that the output is not held back in a buffer when stdout is a pipe
        // or a file.
        std::fflush(stdout);
    } else if (cmd == "dump") {
        std::printf("%s\n", dump().dump().c_str());
        std::fflush(stdout);
    } else if (const ScriptHooks::Command* hook = !a.empty() ? ScriptHooks::command(cmd + " " + a[0].text) : nullptr;
               hook || (hook = ScriptHooks::command(cmd))) {
        // A game's own form of a command (two words) wins over the runner's form of the word.
        std::vector<ScriptWord> words;
        // Tells which lookup found the hook. For `foo bar 3`, a hook on "foo bar" gets only 3,
        // while one on "foo" gets bar and 3.
        bool twoWords = !a.empty() && hook == ScriptHooks::command(cmd + " " + a[0].text);
        for (std::size_t i = twoWords ? 1 : 0; i < a.size(); ++i) words.push_back({a[i].text, a[i].quoted});
        try {
            (*hook)(words);
        } catch (const ScriptHooks::UsageError& e) {
            throw ScriptError(e.what());
        }
    } else {
        // at() throws for an unregistered word, where operator[] would add an empty handler under
        // it.
        commands().at(cmd)(*this, a);
    }
    return 0;
}

}  // namespace haul
