/*
 * Converts between JSON, operation arguments and C++ values, and holds the process-wide list of
 * component types. The arg functions unpack an OpArg for an operation, and the codecs unpack JSON
 * for a field; both throw FieldError with text saying what was expected, leaving the caller to add
 * the place. Type lookups are linear searches by exact name or C++ type that give nullptr when
 * nothing matches. An operation called through the registry either runs at once and returns its
 * result, or is a routine that is started on its target component.
 */
#include "platform/Registry.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace haul {

namespace detail {

// Goes through the shortest decimal text that reads back as the same float, so 0.1f becomes the
// double 0.1 and not 0.10000000149011612, which a plain cast would put into the JSON.
double floatToDouble(float v) {
    if (!std::isfinite(v)) return double(v);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

const char* jsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a text";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

int argInt(const OpArg& a, const std::string& op) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    throw FieldError(op + " takes an int, got " + describe(a));
}
// An int is accepted and converted; above 16777216 not every int has an exact float, so 16777217
// becomes 16777216.
float argFloat(const OpArg& a, const std::string& op) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return float(*i);
    throw FieldError(op + " takes a number, got " + describe(a));
}
// Takes the ints 0 and 1 or the exact texts "true" and "false"; 2 or "True" is an error, not a
// truthy value.
bool argBool(const OpArg& a, const std::string& op) {
    if (auto* i = std::get_if<int>(&a); i && (*i == 0 || *i == 1)) return *i == 1;
    if (auto* s = std::get_if<std::string>(&a); s && (*s == "true" || *s == "false")) return *s == "true";
    throw FieldError(op + " takes true or false, got " + describe(a));
}
std::string argString(const OpArg& a, const std::string& op) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    throw FieldError(op + " takes a text, got " + describe(a));
}
void argNone(const OpArg& a, const std::string& op) {
    if (!std::holds_alternative<std::monostate>(a)) throw FieldError(op + " takes no argument, got " + describe(a));
}

namespace {
std::string arguments(std::size_t n) {
    if (n == 0) return "no argument";
    return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}
}  // namespace

void checkArgCount(const Json& args, std::size_t count, const std::string& op) {
    std::size_t got = args.is_array() ? args.size() : args.is_null() ? 0 : 1;
    if (!args.is_array() || got != count)
        throw FieldError(op + " takes " + arguments(count) + ", got " + std::to_string(got));
}

// Throws unconditionally: the caller has already found that the operation cannot take a single
// argument.
void tooManyForOneArg(const std::string& op, std::size_t count) {
    throw FieldError(op + " takes " + arguments(count) + ", got one");
}

}  // namespace detail

// Used in error messages, where a float shows six decimals: 0.5 reads "the number 0.500000". The
// last line relies on text being the one alternative left after the three tests.
std::string describe(const OpArg& a) {
    if (std::holds_alternative<std::monostate>(a)) return "nothing";
    if (auto* i = std::get_if<int>(&a)) return "the int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return "the number " + std::to_string(*f);
    return "the text \"" + std::get<std::string>(a) + "\"";
}

const char* describe(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "nothing";
        case ArgKind::Int: return "an int";
        case ArgKind::Int64: return "a 64-bit int";
        case ArgKind::Float: return "a number";
        case ArgKind::Double: return "a 64-bit number";
        case ArgKind::Bool: return "true or false";
        case ArgKind::String: return "a text";
    }
    return "a value";
}

// A null object gives the empty path, which the scene loader's resolver turns back into nullptr.
std::string RefResolver::pathOf(const GameObject* object) { return object ? object->path() : std::string(); }

std::string typeNameOf(const std::type_info& t) {
    if (const TypeInfo* info = Registry::instance().find(std::type_index(t))) return info->name;
    return "the required component";
}

float detail::floatOf(const Json& j) {
    // Below the largest float plus half its step, a number rounds to a finite float.
    static const double limit = double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    const double d = j.get<double>();
    // Written as a negated "less than" so that NaN, which fails each comparison, is refused too.
    // The limit itself is excluded because it lies halfway to the next step and would round to
    // infinity.
    if (!(std::fabs(d) < limit)) throw FieldError("number out of 32-bit float range");
    return float(d);
}

namespace {
// Up to four numbers, read in place (scene files hold many of these).
std::array<float, 4> numbers(const Json& j, std::size_t n, const char* what) {
    // The size must match exactly, and n must not exceed 4, the room in the array. Entries past n
    // stay 0.
    if (!j.is_array() || j.size() != n) throw FieldError(std::string("expected ") + what);
    std::array<float, 4> out{};
    std::size_t i = 0;
    for (auto& e : j) {
        if (!e.is_number()) throw FieldError(std::string("expected ") + what);
        out[i++] = detail::floatOf(e);
    }
    return out;
}
}  // namespace

void Codec<Vec2>::decode(const Json& j, Vec2& v, const RefResolver&) {
    auto n = numbers(j, 2, "[x, y]");
    v = {n[0], n[1]};
}
// Two numbers set z to 0, whatever v held before: [1, 2] over (5, 6, 7) gives (1, 2, 0). A bad
// element throws before v is touched.
void Codec<Vec3>::decode(const Json& j, Vec3& v, const RefResolver&) {
    if (j.is_array() && j.size() == 2) {
        auto n = numbers(j, 2, "[x, y] or [x, y, z]");
        v = {n[0], n[1], 0};
        return;
    }
    auto n = numbers(j, 3, "[x, y] or [x, y, z]");
    v = {n[0], n[1], n[2]};
}
Json Codec<Color>::encode(Color c) {
    using detail::floatToDouble;
    return Json::array({floatToDouble(c.r), floatToDouble(c.g), floatToDouble(c.b), floatToDouble(c.a)});
}
// Three numbers mean an opaque colour, alpha 1; encode writes all four, so a colour read as [1, 0,
// 0] is written with its alpha.
void Codec<Color>::decode(const Json& j, Color& c, const RefResolver&) {
    if (j.is_array() && j.size() == 3) {
        auto n = numbers(j, 3, "[r, g, b] or [r, g, b, a]");
        c = {n[0], n[1], n[2], 1};
        return;
    }
    auto n = numbers(j, 4, "[r, g, b] or [r, g, b, a]");
    c = {n[0], n[1], n[2], n[3]};
}
Json Codec<Rect>::encode(Rect r) {
    using detail::floatToDouble;
    return Json::array({floatToDouble(r.x), floatToDouble(r.y), floatToDouble(r.w), floatToDouble(r.h)});
}
void Codec<Rect>::decode(const Json& j, Rect& r, const RefResolver&) {
    auto n = numbers(j, 4, "[x, y, width, height]");
    r = {n[0], n[1], n[2], n[3]};
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f->name == n) return f.get();
    return nullptr;
}
const StaticFieldInfo* TypeInfo::staticField(std::string_view n) const {
    for (auto& f : staticFields)
        if (f.name == n) return &f;
    return nullptr;
}
const PropertyInfo* TypeInfo::property(std::string_view n) const {
    for (auto& p : properties)
        if (p.name == n) return &p;
    return nullptr;
}
const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Built on first use, so code that registers types during static initialisation in another source
// file finds it ready.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

// Names must be unique, since scene files pick types by name. Each TypeInfo is allocated on its
// own, so the returned reference and pointers from find() stay valid while the list grows.
TypeInfo& Registry::add(std::string name, std::type_index cpp) {
    for (auto& t : types_)
        if (t->name == name) throw std::logic_error("component type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cpp = cpp;
    types_.push_back(std::move(info));
    return *types_.back();
}

const TypeInfo* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::find(std::type_index cpp) const {
    for (auto& t : types_)
        if (t->cpp == cpp) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

namespace {
// A routine needs a target even when it is marked static, because its coroutine is started on that
// component; a plain static operation may go without.
void checkTarget(const Component* target, const OpInfo& op) {
    if (target) return;
    if (op.isRoutine) throw FieldError(op.name + " is a routine and needs an object");
    if (!op.isStatic) throw FieldError(op.name + " needs an object");
}
}  // namespace

// For a routine the JSON null returned means "started", not "finished"; its work goes on in the
// coroutine. checkTarget has to come first, as target is dereferenced here.
Json Registry::invoke(Component* target, const OpInfo& op, const OpArg& arg) {
    checkTarget(target, op);
    if (!op.isRoutine) return op.call(target, arg);
    target->StartCoroutine(op.make(target, arg));
    return nullptr;
}

Json Registry::invokeArgs(Component* target, const OpInfo& op, const Json& args) {
    checkTarget(target, op);
    if (!op.isRoutine) return op.callArgs(target, args);
    target->StartCoroutine(op.makeArgs(target, args));
    return nullptr;
}

}  // namespace haul
