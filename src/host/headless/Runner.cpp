#include "host/headless/Runner.h"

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
#include <limits>
#include <set>
#include <sstream>

#include "platform/Input.h"
#include "platform/Net.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/ScriptHooks.h"
#include "platform/Session.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/View.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Host.h"
#include "runtime/replay/ReplayModule.h"
#include "host/headless/HeadlessApp.h"
#include "runtime/store/PrefsStore.h"
#include "runtime/store/DataFolderLock.h"
#include "host/headless/ScriptedHttpClient.h"

namespace haul {

using Json = nlohmann::json;

namespace {

using CommandTable = std::map<std::string, RunnerCommand, std::less<>>;
CommandTable& table();
std::vector<Runner::Query>& queries() {
    static std::vector<Runner::Query> q;
    return q;
}
std::vector<Runner::Setup>& setups() {
    static std::vector<Runner::Setup> s;
    return s;
}

std::optional<double> asNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return d;
}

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
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string((long long)d);
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, r.ptr);
    }
    return v.dump();
}

/// A text as print and expect write it: a NUL as \0, so that nothing after it is lost.
std::string printable(std::string s) {
    for (std::size_t at = 0; (at = s.find('\0', at)) != std::string::npos; at += 2) s.replace(at, 1, "\\0");
    return s;
}

// --- Durations: what a script may ask to run ---------------------------------------------

// A frame step from a microsecond to an hour, and at most kMaxFrames frames per line: a step
// or an advance that would run nothing, or more frames than a run can hold, is refused.
constexpr long long kMaxFrames = 100'000'000;
constexpr double kMinFrameDt = 1e-6;
constexpr double kMaxFrameDt = 3600;

void checkFrameCount(long long frames, const std::string& asked) {
    if (frames > kMaxFrames)
        throw ScriptError(asked + " would run " + (frames == LLONG_MAX ? std::string("too many") : std::to_string(frames)) +
                          " frames; at most " + std::to_string(kMaxFrames) + " at a time");
}

double checkedFrameDt(double seconds) {
    if (!(seconds >= kMinFrameDt && seconds <= kMaxFrameDt))
        throw ScriptError("frame_dt must be from 0.000001 to 3600 seconds");
    return seconds;
}

long framesToAdvance(double seconds, double frameDt, const std::string& asked) {
    const double frames = std::ceil(seconds / frameDt - 1e-9);
    if (seconds > 0 && frames < 1)
        throw ScriptError("advance " + asked + " is shorter than a frame and would run none");
    checkFrameCount(frames < 9e18 ? (long long)std::max(0.0, frames) : LLONG_MAX, "advance " + asked);
    return long(std::max(0.0, frames));
}

double number(const Token& t, const char* what) {
    auto d = asNumber(t.text);
    if (!d || t.quoted) throw ScriptError(std::string(what) + " must be a number, got '" + t.text + "'");
    return *d;
}

std::pair<std::string, std::string> splitTypeMember(const std::string& s, const char* what) {
    auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
        throw ScriptError(std::string("expected TYPE.") + what + ", got '" + s + "'");
    return {s.substr(0, dot), s.substr(dot + 1)};
}

std::size_t toIndex(const std::string& digits, const std::string& whole) {
    auto i = asInteger(digits);
    if (!i || *i < 0) throw ScriptError("bad index in '" + whole + "'");
    return std::size_t(*i);
}

}  // namespace

MemberPath parseMemberPath(const std::string& text, bool withProp) {
    MemberPath out;
    std::string subject = text;
    if (auto a = subject.find('@'); a != std::string::npos) {
        auto dot = subject.find('.', a);
        if (dot == std::string::npos) throw ScriptError("expected TYPE@PATH.FIELD, got '" + text + "'");
        out.at = subject.substr(a + 1, dot - a - 1);
        subject = subject.substr(0, a) + subject.substr(dot);
    }
    auto [typeName, member] = splitTypeMember(subject, "FIELD");
    if (auto d = member.find('.'); d != std::string::npos) {
        if (!withProp) throw ScriptError("'" + text + "' names a property; set writes fields");
        out.prop = member.substr(d + 1);
        member = member.substr(0, d);
        if (out.prop.empty()) throw ScriptError("expected TYPE.FIELD.PROP, got '" + text + "'");
    }
    if (auto b = member.find('['); b != std::string::npos) {
        if (member.back() != ']') throw ScriptError("bad index in '" + text + "'");
        out.index = toIndex(member.substr(b + 1, member.size() - b - 2), text);
        member = member.substr(0, b);
    }
    out.type = std::move(typeName);
    out.member = std::move(member);
    return out;
}

namespace {

void need(const std::vector<Token>& a, std::size_t n, const std::string& usage) {
    if (a.size() != n) throw ScriptError("usage: " + usage);
}

bool oneOf(const Token& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (t.text == w) return true;
    return false;
}

/// A game's command (ScriptHooks) as an entry of the table: it checks its words when it runs.
RunnerCommand fromHook(const std::string& words) {
    return {words + " ...", nullptr, [words](Runner&, const std::vector<Token>& a) {
                std::vector<ScriptWord> w;
                for (const Token& t : a) w.push_back({t.text, t.quoted});
                try {
                    (*ScriptHooks::command(words))(w);
                } catch (const ScriptHooks::UsageError& e) {
                    throw ScriptError(e.what());
                }
                return 0;
            }};
}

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

namespace {

/// Every command: the runner's own, those added with addCommand, and the game's
/// (ScriptHooks, all registered at start-up), which may add forms to a word of the runner's.
CommandTable& table() {
    static CommandTable t = [] {
        CommandTable out;
        for (auto& [words, command] : Runner::builtinCommands()) out.emplace(words, std::move(command));
        return out;
    }();
    return t;
}

/// The entry a line names, and how many words after the command word chose it.
std::pair<const RunnerCommand*, std::size_t> lookUp(const std::string& cmd, const std::vector<Token>& a) {
    CommandTable& t = table();
    // The game's commands join once every registration has run (lines are read after start-up).
    static const bool hooksAdded [[maybe_unused]] = [&t] {
        for (const std::string& words : ScriptHooks::commandWords()) t.try_emplace(words, fromHook(words));
        return true;
    }();
    if (!a.empty() && !a[0].quoted)
        if (auto it = t.find(cmd + " " + a[0].text); it != t.end()) return {&it->second, 1};
    if (auto it = t.find(cmd); it != t.end()) return {&it->second, 0};
    return {nullptr, 0};
}

}  // namespace

void Runner::addCommand(const std::string& words, RunnerCommand command) { table()[words] = std::move(command); }
void Runner::addCommand(const std::string& words, std::string usage, Command handler) {
    addCommand(words, {std::move(usage), nullptr, [handler = std::move(handler)](Runner& r, const std::vector<Token>& a) {
                           handler(r, a);
                           return 0;
                       }});
}
void Runner::addQuery(Query handler) { queries().push_back(std::move(handler)); }
void Runner::addSetup(Setup handler) { setups().push_back(std::move(handler)); }

std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\') {
                    if (i >= line.size()) break;
                    char e = line[i++];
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

std::optional<ScriptLine> parseScriptLine(const std::string& line) {
    std::vector<Token> tokens = tokenize(line);
    if (tokens.empty()) return std::nullopt;
    if (tokens[0].quoted) throw ScriptError("a line starts with a command, not a quoted text");
    ScriptLine out{std::move(tokens[0].text), std::vector<Token>(std::make_move_iterator(tokens.begin() + 1),
                                                                 std::make_move_iterator(tokens.end()))};
    auto [command, skip] = lookUp(out.command, out.args);
    if (!command) throw ScriptError("unknown command '" + out.command + "'");
    if (command->check) command->check(std::vector<Token>(out.args.begin() + long(skip), out.args.end()));
    return out;
}

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {
    if (options_.dataDir) {
        dataDir_ = *options_.dataDir;
        std::filesystem::create_directories(dataDir_);
    } else {
        DataFolderLock::removeAbandoned(std::filesystem::temp_directory_path(), "haul-sim-");
        std::string tmpl = (std::filesystem::temp_directory_path() / "haul-sim-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary data directory");
        dataDir_ = tmpl;
        tempDir_ = true;
    }
    std::string busy;
    if (!(lock_ = DataFolderLock::acquire(dataDir_, busy))) throw std::runtime_error(busy);
    Random::seed(options_.seed);
    EngineConfig config{options_.assetDir, dataDir_, dataDir_ / "prefs.db", options_.echoLog};
    host_ = std::make_unique<Host>(std::move(config), &recorder_);
    engine_ = &host_->engine();
    app_ = std::make_unique<HeadlessApp>(*engine_, dataDir_);
    app_->timeZone = options_.timeZone;
    http_ = std::make_unique<ScriptedHttpClient>();
    Network::setReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    host_->start({app_.get(), app_.get(), http_.get(), nullptr}, {options_.assetDir});
    for (auto& s : setups()) s(*this);
}

Runner::~Runner() {
    host_.reset();
    if (tempDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Runner::runFrames(long count) {
    for (long i = 0; i < count; ++i) engine_->runFrame(frameDt_);
}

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

/// A call's argument read as the operation declares the parameter: a text takes the word as
/// it is; an int, a 64-bit int, a number (32-bit float) or a 64-bit number an unquoted
/// literal that fits the type; true or false the words (or 1 and 0).
Json argumentOf(const Token& t, ArgKind kind, const std::string& op, std::size_t i) {
    const std::string what = op + "'s argument " + std::to_string(i);
    auto refuse = [&](const std::string& why) -> Json {
        throw ScriptError(what + " " + why + ", got " + (t.quoted ? "the text \"" + t.text + "\"" : "'" + t.text + "'"));
    };
    if (kind == ArgKind::String) return t.text;
    if (t.quoted) return refuse(std::string("is ") + describe(kind));
    switch (kind) {
        case ArgKind::Int:
        case ArgKind::Int64: {
            long long v = 0;
            auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
            if (r.ptr != t.text.data() + t.text.size() || t.text.empty()) return refuse(std::string("is ") + describe(kind));
            if (r.ec == std::errc::result_out_of_range) return refuse("does not fit a 64-bit int");
            if (r.ec != std::errc()) return refuse(std::string("is ") + describe(kind));
            if (kind == ArgKind::Int && (v < INT32_MIN || v > INT32_MAX)) return refuse("does not fit a 32-bit int");
            return v;
        }
        case ArgKind::Float:
        case ArgKind::Double: {
            double d = 0;
            auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), d);
            if (r.ptr != t.text.data() + t.text.size() || t.text.empty()) return refuse(std::string("is ") + describe(kind));
            const char* type = kind == ArgKind::Float ? "does not fit a 32-bit float" : "does not fit a 64-bit float";
            if (r.ec == std::errc::result_out_of_range) return refuse(type);
            if (r.ec != std::errc() || !std::isfinite(d)) return refuse("is not a finite number");
            if (kind == ArgKind::Float && std::fabs(d) > double(std::numeric_limits<float>::max())) return refuse(type);
            return d;
        }
        case ArgKind::Bool:
            if (t.text == "true" || t.text == "1") return true;
            if (t.text == "false" || t.text == "0") return false;
            return refuse("is true or false");
        default: return refuse("is not taken");
    }
}

const TypeInfo& typeNamed(const std::string& name) {
    const TypeInfo* t = Registry::instance().find(name);
    if (!t) throw ScriptError("unknown component '" + name + "'");
    return *t;
}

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

GameObject* objectOf(Tracked* t) {
    if (auto* o = dynamic_cast<GameObject*>(t)) return o;
    if (auto* c = dynamic_cast<Component*>(t)) return &c->gameObject();
    return nullptr;
}

/// A property of an object: its own (active, name, position ...), else the first property its
/// components' types declare under that name (Image: fill, sprite), else the first field of
/// that name (Text: text, Button: interactable, Slider: value), as the registry exposes them.
Json propOf(Tracked* target, const std::string& prop, const std::string& q) {
    GameObject* o = objectOf(target);
    if (!o) return nullptr;  // a reference that reads as none
    if (prop == "active") return o->activeSelf();
    if (prop == "activeInHierarchy") return o->activeInHierarchy();
    if (prop == "name") return o->name();
    if (prop == "tag") return o->tag();
    if (prop == "childCount") return o->childCount();
    if (prop == "position") return Codec<Vec3>::encode(o->transform().position());
    if (prop == "rotation") return Codec<Vec3>::encode(o->transform().localEulerAngles());
    if (prop == "x") return detail::floatToDouble(o->transform().position().x);
    if (prop == "y") return detail::floatToDouble(o->transform().position().y);
    if (prop == "angle") return detail::floatToDouble(o->transform().angleZ());
    if (prop == "collider") {
        if (auto* c = o->GetComponent<Collider>()) return c->enabled();
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no collider");
    }
    if (prop.rfind("animator.", 0) == 0) {
        if (auto* a = o->GetComponent<Animator>()) return a->GetBool(prop.substr(9));
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no Animator");
    }
    if (prop == "emission") {
        if (auto* m = o->GetComponent<MeshRenderer>()) return Codec<Color>::encode(m->material().GetColor("_EmissionColor"));
        throw ScriptError("'" + q + "': object '" + o->path() + "' has no MeshRenderer");
    }
    for (auto& c : o->components())
        if (const PropertyInfo* p = c->type().property(prop)) return p->get(*c);
    for (auto& c : o->components())
        if (const FieldInfo* f = c->type().field(prop)) return f->get(*c);
    throw ScriptError("unknown property '" + prop + "' in '" + q + "': object '" + o->path() +
                      "' has no component with a property or field of that name");
}

}  // namespace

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
    if (auto* list = recorder_.list(q)) return Json(*list);
    if (auto b = q.find('['); b != std::string::npos && q.back() == ']') {
        if (auto* list = recorder_.list(q.substr(0, b))) {
            std::size_t i = toIndex(q.substr(b + 1, q.size() - b - 2), q);
            if (i >= list->size()) return nullptr;
            return (*list)[i];
        }
    }
    auto dot = q.find('.');
    if (dot != std::string::npos) {
        std::string head = q.substr(0, dot), rest = q.substr(dot + 1);
        if (auto* list = recorder_.list(head)) {
            if (rest == "count") return list->size();
            throw ScriptError("unknown query '" + q + "'");
        }
        if (head == "prefs") {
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
        GameObject* o = engine_->findByPath(q.substr(0, last));
        if (!o) throw ScriptError("no object at '" + q.substr(0, last) + "'");
        return propOf(o, q.substr(last + 1), q);
    }
    return readMember(q);
}

namespace {

GameObject* objectAt(Engine& e, const std::optional<std::string>& path) {
    if (!path) return nullptr;
    GameObject* o = e.findByPath(*path);
    if (!o) throw ScriptError("no object at '" + *path + "'");
    return o;
}

/// The component a member path names: the one of TYPE on the object at PATH, else the first
/// live one of TYPE.
Component& componentOf(Engine& e, const TypeInfo& type, GameObject* at) {
    if (!at) return liveOf(e, type);
    Component* c = at->GetComponent(type);
    if (!c) throw ScriptError("object '" + at->path() + "' has no " + type.name);
    return *c;
}

}  // namespace

Json Runner::readMember(const std::string& q) {
    const MemberPath m = parseMemberPath(q, true);
    const TypeInfo& type = typeNamed(m.type);
    GameObject* at = objectAt(*engine_, m.at);
    if (const StaticFieldInfo* sf = type.staticField(m.member)) {
        if (m.index) throw ScriptError("'" + q + "': static fields have no elements");
        if (!m.prop.empty()) return propOf(sf->target(), m.prop, q);
        return sf->get();
    }
    const FieldInfo* f = type.field(m.member);
    if (!f && !m.index && m.prop.empty()) {
        if (m.member == "enabled") return componentOf(*engine_, type, at).enabled();
        if (const PropertyInfo* p = type.property(m.member)) return p->get(componentOf(*engine_, type, at));
        // A static getter: a static operation that takes nothing and gives back a value.
        if (const OpInfo* op = type.op(m.member); op && op->isStatic && !m.at) {
            if (!op->params.empty() || !op->returnsValue)
                throw ScriptError("'" + q + "' is an operation that " +
                                  (op->params.empty() ? "gives back nothing" : "takes arguments") + "; call it");
            try {
                return Registry::invokeArgs(nullptr, *op, Json::array());
            } catch (const FieldError& err) {
                throw ScriptError(err.what());
            }
        }
    }
    if (!f) throw ScriptError("unknown field '" + m.member + "' of " + type.name);
    Component& c = componentOf(*engine_, type, at);
    if (m.index) {
        if (!f->isArray()) throw ScriptError("'" + m.member + "' of " + type.name + " is not an array");
        if (*m.index >= f->size(c))
            throw ScriptError("index " + std::to_string(*m.index) + " is outside '" + m.member + "' (length " +
                              std::to_string(f->size(c)) + ")");
        if (!m.prop.empty()) return propOf(f->targetAt(c, *m.index), m.prop, q);
        return f->getAt(c, *m.index);
    }
    if (!m.prop.empty()) {
        if (m.prop == "count" && f->isArray()) return f->size(c);
        return propOf(f->target(c), m.prop, q);
    }
    return f->get(c);
}

Json Runner::dump() {
    Json out;
    out["scene"] = engine_->activeScene();
    out["timescale"] = detail::floatToDouble(engine_->timeScale());
    out["frame"] = engine_->frameIndex();
    out["time"] = engine_->scaledTime();
    std::function<Json(GameObject&)> obj = [&](GameObject& o) {
        Json j{{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}};
        j["position"] = Codec<Vec3>::encode(o.transform().localPosition());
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
        j["persistent"] = r->isPersistent();
        objects.push_back(j);
    }
    out["objects"] = objects;
    Json prefs = Json::object();
    for (auto& e : Prefs::store()->entries())
        prefs[e.key] = Json{{"kind", std::string(PrefsStore::kindName(e.kind))}, {"value", e.value}};
    out["prefs"] = prefs;
    Json lists = Json::object();
    for (auto& n : Recorder::names()) lists[n] = *recorder_.list(n);
    out["lists"] = lists;
    return out;
}

int Runner::runLine(const ScriptLine& line) {
    // A recorded attempt holds only what a player feeds in: a line that changes the game
    // another way leaves it unreplayable.
    static const std::set<std::string> inputs{"load", "frames", "advance", "frame_dt", "click", "pointer", "finger", "key",
                                              "press", "back", "axis", "net", "clear", "expect", "print", "dump", "capture"};
    if (!inputs.contains(line.command))
        replay::ReplayModule::of(*engine_).taint(scriptName_ + ":" + std::to_string(line_) + ": '" + line.command +
                                                 "' changes the game outside its inputs");
    // parseScriptLine has checked the syntax: the counts and forms the checks promise hold.
    auto [command, skip] = lookUp(line.command, line.args);
    if (!command) throw ScriptError("unknown command '" + line.command + "'");
    return command->run(*this, std::vector<Token>(line.args.begin() + long(skip), line.args.end()));
}

void Runner::call(const std::vector<Token>& a) {
    auto [typeName, opName] = splitTypeMember(a[0].text, "OP");
    const TypeInfo& type = typeNamed(typeName);
    const OpInfo* op = type.op(opName);
    if (!op) throw ScriptError("unknown operation '" + opName + "' of " + type.name);
    const std::string name = type.name + "." + op->name;
    if (op->params.empty() && a.size() == 2) {
        // As a binding with an argument hears it.
        const Token& t = a[1];
        OpArg given = t.text;
        if (auto i = asInteger(t.text); i && !t.quoted && *i >= INT32_MIN && *i <= INT32_MAX) given = int(*i);
        else if (auto d = asNumber(t.text); d && !t.quoted) given = float(*d);
        throw ScriptError(op->name + " takes no argument, got " + describe(given));
    }
    if (a.size() - 1 != op->params.size()) {
        std::string kinds;
        for (ArgKind k : op->params) kinds += (kinds.empty() ? "" : ", ") + std::string(describe(k));
        throw ScriptError(name + " takes " + std::to_string(op->params.size()) +
                          (op->params.size() == 1 ? " argument" : " arguments") + (kinds.empty() ? "" : " (" + kinds + ")") +
                          ", got " + std::to_string(a.size() - 1));
    }
    Json args = Json::array();
    for (std::size_t i = 0; i < op->params.size(); ++i) args.push_back(argumentOf(a[i + 1], op->params[i], name, i + 1));
    Component* target = op->isStatic ? nullptr : &liveOf(*engine_, type);
    try {
        Registry::invokeArgs(target, *op, args);
    } catch (const FieldError& err) {
        throw ScriptError(err.what());
    } catch (const std::exception& err) {
        engine_->logError(std::string(err.what()) + " (in " + type.name + "." + op->name + ")");
    }
}

void Runner::set(const std::vector<Token>& a) {
    const MemberPath m = parseMemberPath(a[0].text, false);
    Engine& e = *engine_;
    GameObject* at = objectAt(e, m.at);
    const TypeInfo& type = typeNamed(m.type);
    WorldResolver resolver(e);
    try {
        if (const StaticFieldInfo* sf = type.staticField(m.member)) {
            if (m.index) throw ScriptError("static fields have no elements");
            sf->set(valueOf(a[1]), resolver);
            return;
        }
        const FieldInfo* f = type.field(m.member);
        if (!f && m.member == "enabled") {
            bool on = false;
            Codec<bool>::decode(valueOf(a[1]), on, resolver);
            componentOf(e, type, at).setEnabled(on);
            return;
        }
        if (!f) throw ScriptError("unknown field '" + m.member + "' of " + type.name);
        Component& c = componentOf(e, type, at);
        if (m.index) {
            if (!f->isArray()) throw ScriptError("'" + m.member + "' of " + type.name + " is not an array");
            f->setAt(c, *m.index, valueOf(a[1]), resolver);
        } else {
            f->set(c, valueOf(a[1]), resolver);
        }
    } catch (const FieldError& err) {
        throw ScriptError(a[0].text + ": " + err.what());
    }
}

void Runner::contact(bool trigger, const std::string& what) {
    Engine& e = *engine_;
    const char* hook = trigger ? "OnTriggerEnter" : "OnCollisionEnter";
    // The player's vehicle: the object of the "player" role.
    GameObject* vehicle = Role::first(kPlayerRole);
    if (!vehicle) throw ScriptError("no player vehicle (no live object of the player role)");
    const bool byName = trigger || what.rfind("name=", 0) == 0;
    const std::string name = !trigger && byName ? what.substr(5) : what;
    GameObject* other = byName ? firstNamed(e, name) : e.findWithTag(what);
    if (!other) throw ScriptError("no live object " + std::string(byName ? "named '" : "tagged '") + name + "'");
    Collider* oc = other->GetComponent<Collider>();
    if (oc && !oc->isActiveAndEnabled()) return;  // a disabled collider meets nothing
    Collider* vc = vehicle->GetComponentInChildren<Collider>();
    auto send = [&](GameObject& to, auto&& f) {
        std::vector<Component*> comps;
        for (auto& c : to.components()) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->isActiveAndEnabled()) e.guarded(*c, hook, [&] { f(*c); });
    };
    if (trigger) {
        if (!oc) throw ScriptError("object '" + other->path() + "' has no collider");
        send(*vehicle, [&](Component& c) { c.OnTriggerEnter(*oc); });
        if (vc && oc->isActiveAndEnabled()) send(*other, [&](Component& c) { c.OnTriggerEnter(*vc); });
    } else {
        Collision col{other, oc, {}};
        send(*vehicle, [&](Component& c) { c.OnCollisionEnter(col); });
        if (vc && (!oc || oc->isActiveAndEnabled())) {
            Collision back{vehicle, vc, {}};
            send(*other, [&](Component& c) { c.OnCollisionEnter(back); });
        }
    }
}

void Runner::spawn(const std::vector<Token>& a) {
    Engine& e = *engine_;
    static int spawned = 0;
    GameObject* o = e.createObject(a[0].text);
    ++spawned;
    o->transform().setLocalPosition({100000.0f + 1000.0f * spawned, 100000.0f, 0});
    long children = 0;
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::string& opt = a[i].text;
        if (opt.rfind("tag=", 0) == 0) o->setTag(opt.substr(4));
        else children = long(*asInteger(opt.substr(9)));  // children=N
    }
    for (long i = 0; i < children; ++i) {
        GameObject* c = e.createObject(a[0].text + "_child" + std::to_string(i), o);
        c->SetActive(false);
    }
    o->AddComponent<BoxCollider>();
    o->AddComponent<Animator>();
}

int Runner::expect(const std::vector<Token>& a) {
    Json actual = query(a[0].text);
    const std::string& op = a[1].text;
    const std::string& want = a[2].text;
    bool ok = false;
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
        if (actual.is_number() && wantNumber && !a[2].quoted) {
            double x = actual.get<double>(), y = *wantNumber;
            bool integral = !actual.is_number_float() && std::floor(y) == y;
            if (integral ? x == y : std::fabs(x - y) <= 1e-4) cmp = 0;
            else cmp = x < y ? -1 : 1;
        } else {
            std::string x = text(actual);
            cmp = x == want ? 0 : (x < want ? -1 : 1);
        }
        ok = op == "==" ? cmp == 0 : op == "!=" ? cmp != 0 : op == "<" ? cmp < 0 : op == "<=" ? cmp <= 0
             : op == ">" ? cmp > 0 : cmp >= 0;
    }
    if (ok) return 0;
    std::string got = actual.is_array() ? actual.dump() : printable(text(actual));
    std::fprintf(stderr, "%s:%d: expected %s %s %s, got %s\n", scriptName_.c_str(), line_, printableText(a[0].text).c_str(),
                 op.c_str(), printableText(want).c_str(), printableText(got).c_str());
    return 1;
}

namespace {

void checkKey(const Token& t) {
    if (!Input::isKeyName(t.text))
        throw ScriptError("unknown key '" + t.text + "' (keys: " + std::string(Input::kKeyNames) + ")");
}

/// An entry whose handler does its work and never fails an expect.
RunnerCommand entry(std::string usage, std::function<void(const std::vector<Token>&)> check,
                    std::function<void(Runner&, const std::vector<Token>&)> run) {
    return {std::move(usage), std::move(check), [run = std::move(run)](Runner& r, const std::vector<Token>& a) {
                run(r, a);
                return 0;
            }};
}

/// A check of the number of arguments only.
std::function<void(const std::vector<Token>&)> count(std::size_t n, std::string usage) {
    return [n, usage = std::move(usage)](const std::vector<Token>& a) { need(a, n, usage); };
}

/// The one-word entry of a command whose forms are two-word entries: any other second word is
/// a usage error listing the forms.
RunnerCommand formsOf(std::string usage) {
    return {usage, [usage](const std::vector<Token>&) { throw ScriptError("usage: " + usage); },
            [usage](Runner&, const std::vector<Token>&) -> int { throw ScriptError("usage: " + usage); }};
}

}  // namespace

std::vector<std::pair<std::string, RunnerCommand>> Runner::builtinCommands() {
    std::vector<std::pair<std::string, RunnerCommand>> t;
    auto add = [&](std::string words, RunnerCommand c) { t.emplace_back(std::move(words), std::move(c)); };
    add("load", entry("load SCENE", count(1, "load SCENE"), [](Runner& r, auto& a) {
            // The script's word wins over what the scene it leaves had queued.
            r.engine_->cancelQueuedLoads();
            r.engine_->loadSceneNow(a[0].text);
        }));
    add("frames", entry(
                      "frames N",
                      [](auto& a) {
                          need(a, 1, "frames N");
                          auto n = asInteger(a[0].text);
                          if (!n || *n < 0) throw ScriptError("frames takes a whole number, got '" + a[0].text + "'");
                          checkFrameCount(*n, "frames " + a[0].text);
                      },
                      [](Runner& r, auto& a) { r.runFrames(long(*asInteger(a[0].text))); }));
    add("advance", entry(
                       "advance SECONDS",
                       [](auto& a) {
                           need(a, 1, "advance SECONDS");
                           double s = number(a[0], "advance");
                           if (!std::isfinite(s) || s < 0) throw ScriptError("advance takes a positive number of seconds");
                       },
                       [](Runner& r, auto& a) { r.runFrames(framesToAdvance(number(a[0], "advance"), r.frameDt_, a[0].text)); }));
    add("frame_dt", entry(
                        "frame_dt SECONDS",
                        [](auto& a) {
                            need(a, 1, "frame_dt SECONDS");
                            checkedFrameDt(number(a[0], "frame_dt"));
                        },
                        [](Runner& r, auto& a) { r.frameDt_ = checkedFrameDt(number(a[0], "frame_dt")); }));
    add("call", entry(
                    "call TYPE.OP [ARG ...]",
                    [](auto& a) {
                        if (a.empty()) throw ScriptError("usage: call TYPE.OP [ARG ...]");
                        splitTypeMember(a[0].text, "OP");
                    },
                    [](Runner& r, auto& a) { r.call(a); }));
    add("set", entry(
                   "set TYPE.FIELD VALUE",
                   [](auto& a) {
                       need(a, 2, "set TYPE.FIELD VALUE");
                       parseMemberPath(a[0].text, false);
                   },
                   [](Runner& r, auto& a) { r.set(a); }));
    auto button = [](Runner& r, const std::string& path) -> Button& {
        GameObject* o = r.engine_->findByPath(path);
        if (!o) throw ScriptError("no object at '" + path + "'");
        auto* b = o->GetComponent<Button>();
        if (!b) throw ScriptError("object '" + path + "' has no Button");
        return *b;
    };
    add("click", entry("click PATH", count(1, "click PATH"), [button](Runner& r, auto& a) {
        replay::pressButton(r.engine(), button(r, a[0].text), DriverEvent::Kind::Click);
    }));
    add("pointer", entry(
                       "pointer PATH down|up",
                       [](auto& a) {
                           need(a, 2, "pointer PATH down|up");
                           if (!oneOf(a[1], {"down", "up"})) throw ScriptError("usage: pointer PATH down|up");
                       },
                       [button](Runner& r, auto& a) {
                           Button& b = button(r, a[0].text);
                           replay::pressButton(r.engine(), b,
                                               a[1].text == "down" ? DriverEvent::Kind::PointerDown : DriverEvent::Kind::PointerUp);
                       }));
    add("trigger", entry("trigger NAME", count(1, "trigger NAME"), [](Runner& r, auto& a) { r.contact(true, a[0].text); }));
    add("collide", entry("collide TAG | collide name=NAME", count(1, "collide TAG | collide name=NAME"),
                         [](Runner& r, auto& a) { r.contact(false, a[0].text); }));
    add("spawn", entry(
                     "spawn NAME [tag=TAG] [children=N]",
                     [](auto& a) {
                         if (a.empty()) throw ScriptError("usage: spawn NAME [tag=TAG] [children=N]");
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
                     },
                     [](Runner& r, auto& a) { r.spawn(a); }));
    add("key", entry(
                   "key KEY down|up",
                   [](auto& a) {
                       need(a, 2, "key KEY down|up");
                       checkKey(a[0]);
                       if (!oneOf(a[1], {"down", "up"})) throw ScriptError("usage: key KEY down|up");
                   },
                   [](Runner& r, auto& a) {
                       if (a[1].text == "down") r.engine_->keyDown(a[0].text);
                       else r.engine_->keyUp(a[0].text);
                   }));
    add("press", entry(
                     "press KEY",
                     [](auto& a) {
                         need(a, 1, "press KEY");
                         checkKey(a[0]);
                     },
                     [](Runner& r, auto& a) { r.engine_->pressKey(a[0].text); }));
    add("back", entry("back", count(0, "back"), [](Runner& r, auto&) { r.engine_->pressKey("escape"); }));
    add("axis", entry(
                    "axis NAME VALUE",
                    [](auto& a) {
                        need(a, 2, "axis NAME VALUE");
                        if (!Input::isAxisName(a[0].text)) {
                            std::string names;
                            for (std::string_view n : Input::kAxisNames) names += (names.empty() ? "" : ", ") + std::string(n);
                            throw ScriptError("unknown axis '" + a[0].text + "' (axes: " + names + ")");
                        }
                        number(a[1], "the axis value");
                    },
                    [](Runner& r, auto& a) { r.engine_->input().axes[a[0].text] = float(number(a[1], "the axis value")); }));
    const char* prefsUsage = "prefs set_int|set_float|set_string KEY VALUE";
    add("prefs", formsOf(prefsUsage));
    add("prefs set_int", entry(
                             "prefs set_int KEY VALUE",
                             [prefsUsage](auto& a) {
                                 need(a, 2, prefsUsage);
                                 auto v = asInteger(a[1].text);
                                 if (!v || a[1].quoted || *v < INT32_MIN || *v > INT32_MAX)
                                     throw ScriptError("set_int takes a 32-bit int");
                             },
                             [](Runner&, auto& a) { Prefs::SetInt(a[0].text, int(*asInteger(a[1].text))); }));
    add("prefs set_float", entry(
                               "prefs set_float KEY VALUE",
                               [prefsUsage](auto& a) {
                                   need(a, 2, prefsUsage);
                                   number(a[1], "set_float's value");
                               },
                               [](Runner&, auto& a) { Prefs::SetFloat(a[0].text, float(number(a[1], "set_float's value"))); }));
    add("prefs set_string", entry("prefs set_string KEY VALUE", count(2, prefsUsage),
                                  [](Runner&, auto& a) { Prefs::SetString(a[0].text, a[1].text); }));
    add("net", entry(
                   "net online|offline",
                   [](auto& a) {
                       need(a, 1, "net online|offline");
                       if (!oneOf(a[0], {"online", "offline"})) throw ScriptError("usage: net online|offline");
                   },
                   [](Runner&, auto& a) {
                       Network::setReachability(a[0].text == "online" ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                                      : NetworkReachability::NotReachable);
                   }));
    const char* loadingUsage = "loading hold P | loading release";
    add("loading", formsOf(loadingUsage));
    add("loading hold", entry(
                            "loading hold P",
                            [loadingUsage](auto& a) {
                                need(a, 1, loadingUsage);
                                double p = number(a[0], "the held progress");
                                if (!(p >= 0 && p <= 0.9)) throw ScriptError("loading hold takes a progress from 0 to 0.9");
                            },
                            [](Runner& r, auto& a) { r.engine_->holdLoading(float(number(a[0], "the held progress"))); }));
    add("loading release", entry("loading release", count(0, loadingUsage), [](Runner& r, auto&) { r.engine_->holdLoading(-1); }));
    const char* httpUsage = "http date \"VALUE\" | http status CODE | http no-date | http fail";
    add("http", formsOf(httpUsage));
    add("http date", entry("http date \"VALUE\"", count(1, httpUsage), [](Runner& r, auto& a) { r.http_->setDate(a[0].text); }));
    add("http status", entry(
                           "http status CODE",
                           [httpUsage](auto& a) {
                               need(a, 1, httpUsage);
                               auto code = asInteger(a[0].text);
                               if (!code || *code < 100 || *code > 999) throw ScriptError("http status takes a status code");
                           },
                           [](Runner& r, auto& a) { r.http_->setStatus(long(*asInteger(a[0].text))); }));
    add("http no-date", entry("http no-date", count(0, httpUsage), [](Runner& r, auto&) { r.http_->removeDate(); }));
    add("http fail", entry("http fail", count(0, httpUsage), [](Runner& r, auto&) { r.http_->setFailing(); }));
    add("clear", entry("clear LIST", count(1, "clear LIST"), [](Runner& r, auto& a) {
            auto* list = r.recorder_.list(a[0].text);
            if (!list) throw ScriptError("unknown list '" + a[0].text + "'");
            list->clear();
        }));
    add("expect", {"expect QUERY OP VALUE",
                   [](auto& a) {
                       need(a, 3, "expect QUERY OP VALUE");
                       if (!oneOf(a[1], {"has", "lacks", "has_prefix", "lacks_prefix", "starts", "==", "!=", "<", "<=", ">", ">="}))
                           throw ScriptError("unknown comparison '" + a[1].text + "'");
                   },
                   [](Runner& r, auto& a) { return r.expect(a); }});
    add("print", entry("print QUERY", count(1, "print QUERY"), [](Runner& r, auto& a) {
            Json v = r.query(a[0].text);
            if (v.is_array())
                for (auto& item : v) std::printf("%s\n", printable(text(item)).c_str());
            else
                std::printf("%s\n", printable(text(v)).c_str());
            std::fflush(stdout);
        }));
    add("dump", entry("dump", count(0, "dump"), [](Runner& r, auto&) {
            std::printf("%s\n", r.dump().dump().c_str());
            std::fflush(stdout);
        }));
    return t;
}

}  // namespace haul
