// The runner's own commands, one function each (with the check that reads its arguments when
// the line is read), and the table that names them.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>

#include "host/headless/RunnerInternal.h"
#include "host/headless/ScriptedHttpClient.h"
#include "platform/Input.h"
#include "platform/Net.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/View.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"
#include "runtime/replay/ReplayModule.h"

namespace haul {

namespace {

using namespace runner;
using Args = std::vector<Token>;

// --- Durations: what a script may ask to run ---------------------------------------------

// A frame step from a microsecond to an hour, and at most kMaxFrames frames per line: a step
// or an advance that would run nothing, or more frames than a run can hold, is refused.
constexpr long long kMaxFrames = 100'000'000;
// With the default step of 1/60 second, the frame limit allows about 1,666,666 seconds in one
// line; with the smallest step of one microsecond it allows 100 seconds.
constexpr double kMinFrameDt = 1e-6;
constexpr double kMaxFrameDt = 3600;

// LLONG_MAX stands for a count too large to convert, so the message says "too many" instead of
// printing it. Only the upper end is tested here: checkFrames refuses negative counts itself, and
// framesToAdvance gives at least 1.
void checkFrameCount(long long frames, const std::string& asked) {
    if (frames > kMaxFrames)
        throw ScriptError(asked + " would run " +
                          (frames == LLONG_MAX ? std::string("too many") : std::to_string(frames)) +
                          " frames; at most " + std::to_string(kMaxFrames) + " at a time");
}

// The range test is written as a negated "inside", so NaN, which fails both comparisons, is
// refused too.
double checkedFrameDt(double seconds) {
    if (!(seconds >= kMinFrameDt && seconds <= kMaxFrameDt))
        throw ScriptError("frame_dt must be from 0.000001 to 3600 seconds");
    return seconds;
}

/// The frames an advance runs: until the time has passed, and at least one.
long framesToAdvance(double seconds, double frameDt, const std::string& asked) {
    // At a step of 1/60, advance 0.02 is 1.2 steps and runs 2 frames, and advance 0 runs 1. The
    // 1e-9 absorbs rounding in the division: a quotient that lands a hair above 3 still gives 3
    // frames, not 4.
    const double frames = std::max(1.0, std::ceil(seconds / frameDt - 1e-9));
    // Converting a double outside the range of long long is undefined, so anything from 9e18 up,
    // infinity included, becomes LLONG_MAX before the cast. The check must come before the
    // conversion to long, which then holds at most 100,000,000.
    checkFrameCount(frames < 9e18 ? (long long)frames : LLONG_MAX, "advance " + asked);
    return long(frames);
}

// Gives field setters a way to turn a path in the script into an object of the running world. It
// holds only a reference to the engine, so it must not outlive it; set makes one for each line.
class WorldResolver : public RefResolver {
public:
    explicit WorldResolver(Engine& e) : e_(e) {}
    GameObject* resolve(std::string_view path) const override { return e_.findByPath(path); }

private:
    Engine& e_;
};

/// The script's VALUE as JSON for set: quoted is a text, else JSON if it reads as such.
Json valueOf(const Token& t) {
    // Quotes decide the type: "5" in quotes stays a text, while a bare 5 becomes a number and a
    // bare true a boolean.
    if (t.quoted) return t.text;
    // A bare word such as hello is not JSON, so the parse throws and the word itself becomes the
    // text.
    try {
        return Json::parse(t.text);
    } catch (...) { return t.text; }
}

/// A call's argument read as the operation declares the parameter: a text takes the word as
/// it is; an int, a 64-bit int, a number (32-bit float) or a 64-bit number an unquoted
/// literal that fits the type; true or false the words (or 1 and 0).
[[noreturn]] void refuseWord(const Token& t, const std::string& what, const std::string& why) {
    // Both what and why are parts of one sentence, giving for example "X.Y's argument 1 does not
    // fit a 32-bit int, got '3000000000'".
    throw ScriptError(what + " " + why + ", got " + (t.quoted ? "the text \"" + t.text + "\"" : "'" + t.text + "'"));
}

/// A number where a 32-bit float (Float) or a 64-bit one (Double) goes: an unquoted finite
/// literal within the type's range. One rule for call's arguments and the store's floats.
double floatOf(const Token& t, ArgKind kind, const std::string& what) {
    // A quoted number is refused even when its digits are fine, because quotes mark a text.
    if (t.quoted) refuseWord(t, what, std::string("is ") + describe(kind));
    double d = 0;
    auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), d);
    // The end of the parse is tested before the error code. For 12abc the parse stops at the a, so
    // the word has the wrong form; for 1e999 it takes the whole word and reports a range error,
    // which gets its own message below.
    if (r.ptr != t.text.data() + t.text.size() || t.text.empty())
        refuseWord(t, what, std::string("is ") + describe(kind));
    const char* type = kind == ArgKind::Float ? "does not fit a 32-bit float" : "does not fit a 64-bit float";
    if (r.ec == std::errc::result_out_of_range) refuseWord(t, what, type);
    // from_chars accepts inf and nan as whole words without an error, so they have to be caught by
    // value.
    if (r.ec != std::errc() || !std::isfinite(d)) refuseWord(t, what, "is not a finite number");
    // 1e39 is a valid double but lies beyond the largest float, about 3.4e38. Refusing it here
    // lets callers narrow the result without overflow.
    if (kind == ArgKind::Float && std::fabs(d) > double(std::numeric_limits<float>::max())) refuseWord(t, what, type);
    return d;
}

// The index i is counted from 1 and serves only the messages. The value comes back as JSON because
// Registry::invokeArgs takes the arguments as one JSON array.
Json argumentOf(const Token& t, ArgKind kind, const std::string& op, std::size_t i) {
    const std::string what = op + "'s argument " + std::to_string(i);
    // refuseWord never returns; the Json return type only lets the branches below write "return
    // refuse(...)".
    auto refuse = [&](const std::string& why) -> Json { refuseWord(t, what, why); };
    // Texts are settled before the test for quotes, so a text parameter takes both a quoted and a
    // bare word, and a bare 5 arrives as the text 5.
    if (kind == ArgKind::String) return t.text;
    if (t.quoted) return refuse(std::string("is ") + describe(kind));
    switch (kind) {
        case ArgKind::Int:
        case ArgKind::Int64: {
            long long v = 0;
            auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
            // As in floatOf, the form comes before the range: 1.5 stops at the dot and is not an
            // integer, while a whole word of too many digits goes on to the range message.
            if (r.ptr != t.text.data() + t.text.size() || t.text.empty())
                return refuse(std::string("is ") + describe(kind));
            if (r.ec == std::errc::result_out_of_range) return refuse("does not fit a 64-bit int");
            if (r.ec != std::errc()) return refuse(std::string("is ") + describe(kind));
            // A 32-bit int is read as 64 bits first, so 3000000000 parses and is then refused with
            // the message for its own type instead of being cut down.
            if (kind == ArgKind::Int && (v < INT32_MIN || v > INT32_MAX)) return refuse("does not fit a 32-bit int");
            return v;
        }
        case ArgKind::Float:
        case ArgKind::Double: return floatOf(t, kind, what);
        case ArgKind::Bool:
            if (t.text == "true" || t.text == "1") return true;
            if (t.text == "false" || t.text == "0") return false;
            return refuse("is true or false");
        default: return refuse("is not taken");
    }
}

// Runs while the line is read, so a misspelt key name is reported, with the list of valid ones,
// before the line does anything.
void checkKey(const Token& t) {
    if (!Input::isKeyName(t.text))
        throw ScriptError("unknown key '" + t.text + "' (keys: " + std::string(Input::kKeyNames) + ")");
}

/// An entry whose handler does its work and never fails an expect.
RunnerCommand entry(std::string usage, std::function<void(const std::vector<Token>&)> check,
                    std::function<void(Runner&, const std::vector<Token>&)> run) {
    // Adapts a handler that returns nothing to the table's int result. A failure can then only
    // leave it as an exception; expect is put in the table without this wrapper because it has to
    // return 1.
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
    // The check already refuses the line when it is read; the handler throws the same error, so
    // running the entry directly cannot pass for success.
    return {usage, [usage](const std::vector<Token>&) { throw ScriptError("usage: " + usage); },
            [usage](Runner&, const std::vector<Token>&) -> int { throw ScriptError("usage: " + usage); }};
}

// --- Running -------------------------------------------------------------------------------

void load(Runner& r, const Args& a) {
    // The script's word wins over what the scene it leaves had queued.
    r.engine().cancelQueuedLoads();
    r.engine().loadSceneNow(a[0].text);
}

// Zero is accepted and asks for no frames. Since the count does not depend on the frame step, the
// limit can be tested already at reading.
void checkFrames(const Args& a) {
    need(a, 1, "frames N");
    auto n = asInteger(a[0].text);
    if (!n || *n < 0) throw ScriptError("frames takes a whole number, got '" + a[0].text + "'");
    checkFrameCount(*n, "frames " + a[0].text);
}

// The optional is dereferenced without a test because checkFrames has accepted the same word.
// Other handlers below lean on their checks in the same way, so a check must not be loosened
// alone.
void frames(Runner& r, const Args& a) { r.runFrames(long(*asInteger(a[0].text))); }

// Only the number itself is checked here. How many frames it makes depends on the step in force
// when the line runs, which an earlier frame_dt may have changed, so that limit is applied in
// advance.
void checkAdvance(const Args& a) {
    need(a, 1, "advance SECONDS");
    double s = number(a[0], "advance");
    if (!std::isfinite(s) || s < 0) throw ScriptError("advance takes a finite number of seconds, not negative");
}

void advance(Runner& r, const Args& a) {
    r.runFrames(framesToAdvance(number(a[0], "advance"), r.frameSeconds(), a[0].text));
}

void checkFrameDt(const Args& a) {
    need(a, 1, "frame_dt SECONDS");
    // The returned value is dropped; the call is made for the error it throws.
    checkedFrameDt(number(a[0], "frame_dt"));
}

void frameDt(Runner& r, const Args& a) { r.setFrameSeconds(checkedFrameDt(number(a[0], "frame_dt"))); }

// --- Components ----------------------------------------------------------------------------

void checkCall(const Args& a) {
    // The number of arguments stays open here, because the parameters are known only once the type
    // and operation are looked up at run time.
    if (a.empty()) throw ScriptError("usage: call TYPE.OP [ARG ...]");
    splitTypeMember(a[0].text, "OP");
}

// Works in a fixed order: find the type and operation, compare the argument count, convert each
// word to its declared kind, find the component, then invoke. An error in an earlier step leaves
// the operation uncalled.
void call(Runner& r, const Args& a) {
    Engine& e = r.engine();
    auto [typeName, opName] = splitTypeMember(a[0].text, "OP");
    const TypeInfo& type = typeNamed(typeName);
    const OpInfo* op = type.op(opName);
    if (!op) throw ScriptError("unknown operation '" + opName + "' of " + type.name);
    const std::string name = type.name + "." + op->name;
    // A single argument to an operation without parameters gets its own message, which describes
    // the value given.
    if (op->params.empty() && a.size() == 2) {
        // As a binding with an argument hears it.
        const Token& t = a[1];
        OpArg given = t.text;
        // A bare 7 is described as an int, and 7.5 or 3000000000, which does not fit an int, as a
        // float. A quoted "7" stays a text.
        if (auto i = asInteger(t.text); i && !t.quoted && *i >= INT32_MIN && *i <= INT32_MAX) given = int(*i);
        else if (auto d = asNumber(t.text); d && !t.quoted) given = float(*d);
        throw ScriptError(op->name + " takes no argument, got " + describe(given));
    }
    // The first word is TYPE.OP itself, so the arguments number one less than the words.
    if (a.size() - 1 != op->params.size()) {
        std::string kinds;
        for (ArgKind k : op->params) kinds += (kinds.empty() ? "" : ", ") + std::string(describe(k));
        throw ScriptError(name + " takes " + std::to_string(op->params.size()) +
                          (op->params.size() == 1 ? " argument" : " arguments") +
                          (kinds.empty() ? "" : " (" + kinds + ")") + ", got " + std::to_string(a.size() - 1));
    }
    // Arguments are converted before the component is looked up, so a bad argument is reported
    // even when no component of the type is live.
    Json args = Json::array();
    for (std::size_t i = 0; i < op->params.size(); ++i)
        args.push_back(argumentOf(a[i + 1], op->params[i], name, i + 1));
    // A static operation needs no component and gets a null target; for any other, liveOf throws
    // when none is live.
    Component* target = op->isStatic ? nullptr : &liveOf(e, type);
    // A FieldError becomes a script error. Any other standard exception is written to the engine's
    // log with the operation's name, and the line still counts as run.
    try {
        Registry::invokeArgs(target, *op, args);
    } catch (const FieldError& err) { throw ScriptError(err.what()); } catch (const std::exception& err) {
        e.logError(std::string(err.what()) + " (in " + type.name + "." + op->name + ")");
    }
}

void checkSet(const Args& a) {
    need(a, 2, "set TYPE.FIELD VALUE");
    // The result is dropped; parsing here only refuses a bad form, or a trailing PROP, before the
    // line runs. Whether the type and field exist is settled in set.
    parseMemberPath(a[0].text, false);
}

// The member is looked for among the static fields first, then the component's fields, and last as
// the special name enabled. The first match takes the value.
void set(Runner& r, const Args& a) {
    const MemberPath m = parseMemberPath(a[0].text, false);
    Engine& e = r.engine();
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
        // A type that declares its own field called enabled keeps it: the component's on/off
        // switch is reached only when no such field exists.
        if (!f && m.member == "enabled") {
            bool on = false;
            Codec<bool>::decode(valueOf(a[1]), on, resolver);
            componentOf(e, type, at).setEnabled(on);
            return;
        }
        if (!f) throw ScriptError("unknown field '" + m.member + "' of " + type.name);
        Component& c = componentOf(e, type, at);
        if (m.index) {
            // The index is tested against the field's kind before setAt, so an index on a plain
            // field gets a clear message.
            if (!f->isArray()) throw ScriptError("'" + m.member + "' of " + type.name + " is not an array");
            f->setAt(c, *m.index, valueOf(a[1]), resolver);
        } else {
            f->set(c, valueOf(a[1]), resolver);
        }
    } catch (const FieldError& err) { throw ScriptError(a[0].text + ": " + err.what()); }
}

// --- The world -----------------------------------------------------------------------------

Button& buttonAt(Runner& r, const std::string& path) {
    // Shared by click and pointer. A path with nothing at it and an object without a Button give
    // different errors, so a script's author can tell a wrong path from a wrong object.
    GameObject* o = r.engine().findByPath(path);
    if (!o) throw ScriptError("no object at '" + path + "'");
    auto* b = o->GetComponent<Button>();
    if (!b) throw ScriptError("object '" + path + "' has no Button");
    return *b;
}

void click(Runner& r, const Args& a) {
    replay::pressButton(r.engine(), buttonAt(r, a[0].text), DriverEvent::Kind::Click);
}

void checkPointer(const Args& a) {
    need(a, 2, "pointer PATH down|up");
    if (!oneOf(a[1], {"down", "up"})) throw ScriptError("usage: pointer PATH down|up");
}

void pointer(Runner& r, const Args& a) {
    Button& b = buttonAt(r, a[0].text);
    // checkPointer lets only down and up through, so anything that is not down means up.
    const bool down = a[1].text == "down";
    const char* event = down ? "onPointerDown" : "onPointerUp";
    // A press with no binding would have no effect and could hide a mistake in the script, so it
    // is an error.
    if (!(down ? b.onPointerDown : b.onPointerUp).bound())
        throw ScriptError("the button at '" + a[0].text + "' has no " + event + " binding: pointer " + a[1].text +
                          " would do nothing");
    replay::pressButton(r.engine(), b, down ? DriverEvent::Kind::PointerDown : DriverEvent::Kind::PointerUp);
}

// Delivers a contact by calling the hooks directly, without moving anything or asking the physics.
// The vehicle's components hear it first, then those of the other object.
void contact(Runner& r, bool trigger, const std::string& what) {
    Engine& e = r.engine();
    const char* hook = trigger ? "OnTriggerEnter" : "OnCollisionEnter";
    // The player's vehicle: the object of the "player" role, else the first tagged Player.
    GameObject* vehicle = Role::first(kPlayerRole);
    if (!vehicle) vehicle = e.findWithTag("Player");
    if (!vehicle) throw ScriptError("no player vehicle (no live object of the player role, and none tagged Player)");
    // trigger takes its word as a name as it stands. collide takes a tag unless the word begins
    // with name=, whose 5 characters are cut off: name=Crate looks for an object called Crate, and
    // plain Crate for one tagged Crate.
    const bool byName = trigger || what.rfind("name=", 0) == 0;
    const std::string name = !trigger && byName ? what.substr(5) : what;
    GameObject* other = byName ? firstNamed(e, name) : e.findWithTag(what);
    if (!other) throw ScriptError("no live object " + std::string(byName ? "named '" : "tagged '") + name + "'");
    Collider* oc = other->GetComponent<Collider>();
    if (oc && !oc->isActiveAndEnabled()) return;  // a disabled collider meets nothing
    // The vehicle's collider may sit on a child object, while the other side's was looked for on
    // the object itself.
    Collider* vc = vehicle->GetComponentInChildren<Collider>();
    // The component pointers are copied first because a hook may add components and change the
    // list being walked. Whether each is active is asked just before its call, so one switched off
    // by an earlier hook is skipped.
    auto send = [&](GameObject& to, auto&& f) {
        std::vector<Component*> comps;
        for (auto& c : to.components()) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->isActiveAndEnabled()) e.guarded(*c, hook, [&] { f(*c); });
    };
    if (trigger) {
        // A trigger hook receives the collider by reference, so there must be one. A collision
        // carries a pointer, and collide goes on without a collider.
        if (!oc) throw ScriptError("object '" + other->path() + "' has no collider");
        send(*vehicle, [&](Component& c) { c.OnTriggerEnter(*oc); });
        // The vehicle's hooks may just have switched the other collider off, as a collected item
        // might, so it is tested again before the other side is told. A vehicle without a collider
        // leaves nothing to pass on.
        if (vc && oc->isActiveAndEnabled()) send(*other, [&](Component& c) { c.OnTriggerEnter(*vc); });
    } else {
        Collision col{other, oc, {}};
        send(*vehicle, [&](Component& c) { c.OnCollisionEnter(col); });
        // The return message goes out if the other object has no collider at all or one still
        // enabled, but not if the vehicle's hooks have disabled it.
        if (vc && (!oc || oc->isActiveAndEnabled())) {
            Collision back{vehicle, vc, {}};
            send(*other, [&](Component& c) { c.OnCollisionEnter(back); });
        }
    }
}

void trigger(Runner& r, const Args& a) { contact(r, true, a[0].text); }
void collide(Runner& r, const Args& a) { contact(r, false, a[0].text); }

void checkSpawn(const Args& a) {
    if (a.empty()) throw ScriptError("usage: spawn NAME [tag=TAG] [children=N]");
    // Options may come in any order, and a repeated one is accepted; when spawn applies them, the
    // last one wins.
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::string& o = a[i].text;
        if (o.rfind("tag=", 0) == 0) continue;
        if (o.rfind("children=", 0) == 0) {
            // The 9 skips "children=", and what follows must be a whole number.
            auto n = asInteger(o.substr(9));
            if (!n || *n < 0 || *n > 100) throw ScriptError("children= takes 0 to 100");
            continue;
        }
        throw ScriptError("unknown spawn option '" + o + "'");
    }
}

void spawn(Runner& r, const Args& a) {
    Engine& e = r.engine();
    // The count is static, so it runs on through the whole process and is shared by all runners in
    // it.
    static int spawned = 0;
    GameObject* o = e.createObject(a[0].text);
    ++spawned;
    // Objects are placed 1000 units apart so that they do not land on each other: the first at x
    // 101000, the second at x 102000, both at y 100000.
    o->transform().setLocalPosition({100000.0f + 1000.0f * spawned, 100000.0f, 0});
    long children = 0;
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::string& opt = a[i].text;
        // The check has let only two forms through, so an option that is not a tag must be
        // children=N.
        if (opt.rfind("tag=", 0) == 0) o->setTag(opt.substr(4));
        else children = long(*asInteger(opt.substr(9)));  // children=N
    }
    for (long i = 0; i < children; ++i) {
        // With spawn Box children=2 this makes Box_child0 and Box_child1 under the new object,
        // both inactive.
        GameObject* c = e.createObject(a[0].text + "_child" + std::to_string(i), o);
        c->SetActive(false);
    }
    // The collider is what lets a later trigger line name this object, since contact refuses a
    // trigger on an object without one.
    o->AddComponent<BoxCollider>();
    o->AddComponent<Animator>();
}

// --- Input ---------------------------------------------------------------------------------

void checkKeyLine(const Args& a) {
    need(a, 2, "key KEY down|up");
    checkKey(a[0]);
    if (!oneOf(a[1], {"down", "up"})) throw ScriptError("usage: key KEY down|up");
}

void key(Runner& r, const Args& a) {
    if (a[1].text == "down") r.engine().keyDown(a[0].text);
    else r.engine().keyUp(a[0].text);
}

void checkPress(const Args& a) {
    need(a, 1, "press KEY");
    checkKey(a[0]);
}

void press(Runner& r, const Args& a) { r.engine().pressKey(a[0].text); }
void back(Runner& r, const Args&) { r.engine().pressKey("escape"); }

void checkAxis(const Args& a) {
    need(a, 2, "axis NAME VALUE");
    // Names are tested at reading because axis writes into the map by name, where an unknown one
    // would simply become a new entry.
    if (!Input::isAxisName(a[0].text)) {
        std::string names;
        for (std::string_view n : Input::kAxisNames) names += (names.empty() ? "" : ", ") + std::string(n);
        throw ScriptError("unknown axis '" + a[0].text + "' (axes: " + names + ")");
    }
    number(a[1], "the axis value");
}

// The value is stored as given, with no clamping here.
void axis(Runner& r, const Args& a) { r.engine().input().axes[a[0].text] = float(number(a[1], "the axis value")); }

// --- The store, the network and loading ----------------------------------------------------

constexpr const char* kPrefsUsage = "prefs set_int|set_float|set_string KEY VALUE";

// The two words prefs set_int have already chosen the entry, so the arguments begin at KEY and
// VALUE is the second.
void checkPrefsInt(const Args& a) {
    need(a, 2, kPrefsUsage);
    auto v = asInteger(a[1].text);
    // The 32-bit range is enforced here so that the cast in prefsInt loses nothing.
    if (!v || a[1].quoted || *v < INT32_MIN || *v > INT32_MAX) throw ScriptError("set_int takes a 32-bit int");
}

void prefsInt(Runner&, const Args& a) { Prefs::SetInt(a[0].text, int(*asInteger(a[1].text))); }

void checkPrefsFloat(const Args& a) {
    need(a, 2, kPrefsUsage);
    floatOf(a[1], ArgKind::Float, "set_float's value");
}

void prefsFloat(Runner&, const Args& a) {
    // floatOf has already refused anything beyond the float range, so narrowing can only round.
    Prefs::SetFloat(a[0].text, float(floatOf(a[1], ArgKind::Float, "set_float's value")));
}
void prefsString(Runner&, const Args& a) { Prefs::SetString(a[0].text, a[1].text); }

void checkNet(const Args& a) {
    need(a, 1, "net online|offline");
    if (!oneOf(a[0], {"online", "offline"})) throw ScriptError("usage: net online|offline");
}

void net(Runner&, const Args& a) {
    Network::setReachability(a[0].text == "online" ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : NetworkReachability::NotReachable);
}

constexpr const char* kLoadingUsage = "loading hold P | loading release";

void checkLoadingHold(const Args& a) {
    need(a, 1, kLoadingUsage);
    double p = number(a[0], "the held progress");
    // Written as a negated range so that NaN is refused as well.
    if (!(p >= 0 && p <= 0.9)) throw ScriptError("loading hold takes a progress from 0 to 0.9");
}

void loadingHold(Runner& r, const Args& a) { r.engine().holdLoading(float(number(a[0], "the held progress"))); }
// The -1 lies outside the 0 to 0.9 that hold accepts, so it cannot be mistaken for a held
// progress.
void loadingRelease(Runner& r, const Args&) { r.engine().holdLoading(-1); }

constexpr const char* kHttpUsage = "http date \"VALUE\" | http status CODE | http no-date | http fail";

void httpDate(Runner& r, const Args& a) { r.http().setDate(a[0].text); }

void checkHttpStatus(const Args& a) {
    need(a, 1, kHttpUsage);
    auto code = asInteger(a[0].text);
    // Any three-digit code passes, whether or not it is a standard one.
    if (!code || *code < 100 || *code > 999) throw ScriptError("http status takes a status code");
}

void httpStatus(Runner& r, const Args& a) { r.http().setStatus(long(*asInteger(a[0].text))); }
void httpNoDate(Runner& r, const Args&) { r.http().removeDate(); }
void httpFail(Runner& r, const Args&) { r.http().setFailing(); }

// --- Reading the run -----------------------------------------------------------------------

void clear(Runner& r, const Args& a) {
    // Emptying a recorded list lets later expects on it see only what happens from here on. The
    // name is looked up when the line runs, and an unknown one is a script error.
    auto* list = r.recorder().list(a[0].text);
    if (!list) throw ScriptError("unknown list '" + a[0].text + "'");
    list->clear();
}

void checkExpect(const Args& a) {
    need(a, 3, "expect QUERY OP VALUE");
    // Only the comparison is checked at reading; the query is not evaluated until the line runs.
    if (!oneOf(a[1], {"has", "lacks", "has_prefix", "lacks_prefix", "starts", "==", "!=", "<", "<=", ">", ">="}))
        throw ScriptError("unknown comparison '" + a[1].text + "'");
}

int expect(Runner& r, const Args& a) {
    // An unknown query throws and so is a script error, which differs from a comparison that does
    // not hold and returns 1.
    Json actual = r.query(a[0].text);
    const std::string& op = a[1].text;
    const std::string& want = a[2].text;
    bool ok = false;
    if (op == "has" || op == "lacks" || op == "has_prefix" || op == "lacks_prefix") {
        if (!actual.is_array()) throw ScriptError(op + " needs a list, and '" + a[0].text + "' is not one");
        bool any = false;
        for (auto& entry : actual) {
            std::string s = text(entry);
            // The conditional applies to the whole test on op: has and lacks need an equal entry,
            // the prefix forms an entry that begins with the wanted text. Wanting ad_ finds
            // ad_show with has_prefix but not with has.
            if (op == "has" || op == "lacks" ? s == want : s.rfind(want, 0) == 0) any = true;
        }
        // On an empty list nothing matches, so has and has_prefix fail while lacks and
        // lacks_prefix hold.
        ok = (op == "has" || op == "has_prefix") ? any : !any;
    } else if (op == "starts") {
        ok = text(actual).rfind(want, 0) == 0;
    } else {  // == != < <= > >=
        int cmp = 0;
        auto wantNumber = asNumber(want);
        // Numbers are compared as numbers only when the query gives one and the wanted word is a
        // bare number. Quoting it forces a comparison as text, where 10 comes before 9.
        if (actual.is_number() && wantNumber && !a[2].quoted) {
            double x = actual.get<double>(), y = *wantNumber;
            // An integer against a whole number is compared exactly. Otherwise values within
            // 0.0001 count as equal, which affects the orderings too: 0.99995 < 1 fails, while
            // 0.99995 <= 1 holds.
            bool integral = !actual.is_number_float() && std::floor(y) == y;
            if (integral ? x == y : std::fabs(x - y) <= 1e-4) cmp = 0;
            else cmp = x < y ? -1 : 1;
        } else {
            std::string x = text(actual);
            cmp = x == want ? 0 : (x < want ? -1 : 1);
        }
        ok = op == "=="   ? cmp == 0
             : op == "!=" ? cmp != 0
             : op == "<"  ? cmp < 0
             : op == "<=" ? cmp <= 0
             : op == ">"  ? cmp > 0
                          : cmp >= 0;
    }
    if (ok) return 0;
    // A list is shown whole as JSON, so the message reveals what it did hold.
    std::string got = actual.is_array() ? actual.dump() : printable(text(actual));
    // Failures go to standard error, apart from what print and dump write to standard output.
    std::fprintf(stderr, "%s: expected %s %s %s, got %s\n", r.where().c_str(), printableText(a[0].text).c_str(),
                 op.c_str(), printableText(want).c_str(), printableText(got).c_str());
    return 1;
}

void print(Runner& r, const Args& a) {
    Json v = r.query(a[0].text);
    // A list is printed one entry to a line, so an empty list prints nothing at all.
    if (v.is_array())
        for (auto& item : v) std::printf("%s\n", printable(text(item)).c_str());
    else std::printf("%s\n", printable(text(v)).c_str());
    // Standard output may be buffered when it goes to a file or pipe; flushing keeps these lines
    // in order with the messages on standard error.
    std::fflush(stdout);
}

void dumpLine(Runner& r, const Args&) {
    // The outer dump is JSON's own and, called without an indent, puts the whole state on a single
    // line.
    std::printf("%s\n", dump(r).dump().c_str());
    std::fflush(stdout);
}

}  // namespace

// A key of two words is a form of its first word, and the formsOf entry under that word alone
// answers a missing or unknown second word with the usage. A new form needs its own entry and a
// place in the shared usage text.
std::vector<std::pair<std::string, RunnerCommand>> Runner::builtinCommands() {
    return {
        {"load", entry("load SCENE", count(1, "load SCENE"), load)},
        {"frames", entry("frames N", checkFrames, frames)},
        {"advance", entry("advance SECONDS", checkAdvance, advance)},
        {"frame_dt", entry("frame_dt SECONDS", checkFrameDt, frameDt)},
        {"call", entry("call TYPE.OP [ARG ...]", checkCall, call)},
        {"set", entry("set TYPE.FIELD VALUE", checkSet, set)},
        {"click", entry("click PATH", count(1, "click PATH"), click)},
        {"pointer", entry("pointer PATH down|up", checkPointer, pointer)},
        {"trigger", entry("trigger NAME", count(1, "trigger NAME"), trigger)},
        {"collide", entry("collide TAG | collide name=NAME", count(1, "collide TAG | collide name=NAME"), collide)},
        {"spawn", entry("spawn NAME [tag=TAG] [children=N]", checkSpawn, spawn)},
        {"key", entry("key KEY down|up", checkKeyLine, key)},
        {"press", entry("press KEY", checkPress, press)},
        {"back", entry("back", count(0, "back"), back)},
        {"axis", entry("axis NAME VALUE", checkAxis, axis)},
        {"prefs", formsOf(kPrefsUsage)},
        {"prefs set_int", entry("prefs set_int KEY VALUE", checkPrefsInt, prefsInt)},
        {"prefs set_float", entry("prefs set_float KEY VALUE", checkPrefsFloat, prefsFloat)},
        {"prefs set_string", entry("prefs set_string KEY VALUE", count(2, kPrefsUsage), prefsString)},
        {"net", entry("net online|offline", checkNet, net)},
        {"loading", formsOf(kLoadingUsage)},
        {"loading hold", entry("loading hold P", checkLoadingHold, loadingHold)},
        {"loading release", entry("loading release", count(0, kLoadingUsage), loadingRelease)},
        {"http", formsOf(kHttpUsage)},
        {"http date", entry("http date \"VALUE\"", count(1, kHttpUsage), httpDate)},
        {"http status", entry("http status CODE", checkHttpStatus, httpStatus)},
        {"http no-date", entry("http no-date", count(0, kHttpUsage), httpNoDate)},
        {"http fail", entry("http fail", count(0, kHttpUsage), httpFail)},
        {"clear", entry("clear LIST", count(1, "clear LIST"), clear)},
        {"expect", {"expect QUERY OP VALUE", checkExpect, expect}},
        {"print", entry("print QUERY", count(1, "print QUERY"), print)},
        {"dump", entry("dump", count(0, "dump"), dumpLine)},
    };
}

}  // namespace haul
