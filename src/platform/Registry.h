#pragma once
// The registry of component types: for each type, its fields (so scene files can set them
// and the runner can read and write them) and its named operations (so widgets, delayed
// calls, routines and the runner can call them by name).
//
// Each component type registers in one block next to its class:
//
//     // in GamePlayController.h, inside the class:
//     static void registerType(TypeBuilder<GamePlayController>& t);
//     // in GamePlayController.cpp:
//     void GamePlayController::registerType(TypeBuilder<GamePlayController>& t) {
//         t.field("timerVar", &GamePlayController::timerVar)
//          .op("pausePanel_On", &GamePlayController::pausePanel_On)
//          .op("carHornSoundWait", &GamePlayController::carHornSoundWait)  // a routine
//          .op("RewardedCash", &GamePlayController::RewardedCash);         // static
//     }
//     HAUL_REGISTER_COMPONENT(GamePlayController)
//
// Defaults live in the member initialisers only; the block names fields and operations.
// A header that only declares registerType includes platform/RegistryFwd.h instead; the
// values fields exchange are platform/Codec.h's.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/Codec.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"

namespace haul {

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
}  // namespace detail

class FieldInfo {
public:
    explicit FieldInfo(std::string n) : name(std::move(n)) {}
    virtual ~FieldInfo() = default;
    std::string name;

    virtual Json get(Component& c) const = 0;
    virtual void set(Component& c, const Json& value, const RefResolver& r) const = 0;
    virtual bool isArray() const { return false; }
    virtual std::size_t size(Component&) const { return 0; }
    virtual Json getAt(Component&, std::size_t) const { throw FieldError("field '" + name + "' is not an array"); }
    virtual void setAt(Component&, std::size_t, const Json&, const RefResolver&) const {
        throw FieldError("field '" + name + "' is not an array");
    }
    /// The object or component a reference field points at (nullptr for none or a plain field).
    virtual Tracked* target(Component&) const { return nullptr; }
    virtual Tracked* targetAt(Component&, std::size_t) const { return nullptr; }
};

/// A static field of a class, readable and writable without an instance.
class StaticFieldInfo {
public:
    std::string name;
    std::function<Json()> get;
    std::function<void(const Json&, const RefResolver&)> set;
    std::function<Tracked*()> target;
    /// Keeps the value as it is now; the returned call puts it back, exactly (a host that
    /// runs a second session beside the first keeps the first one's statics).
    std::function<std::function<void()>()> keep;
};

namespace detail {
template <class C, class T>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string n, T C::*m) : FieldInfo(std::move(n)), member_(m) {}
    Json get(Component& c) const override { return Codec<T>::encode(self(c)); }
    void set(Component& c, const Json& j, const RefResolver& r) const override { Codec<T>::decode(j, self(c), r); }
    Tracked* target(Component& c) const override { return targetOf(self(c)); }

private:
    T& self(Component& c) const { return static_cast<C&>(c).*member_; }
    T C::*member_;
};

/// A field read and written through a getter and a setter, for a value whose changes its
/// component must hear of.
template <class C, class T, class Get = T (C::*)() const>
class AccessorField final : public FieldInfo {
public:
    using Set = void (C::*)(T);
    AccessorField(std::string n, Get get, Set set) : FieldInfo(std::move(n)), get_(get), set_(set) {}
    Json get(Component& c) const override { return Codec<T>::encode((static_cast<C&>(c).*get_)()); }
    void set(Component& c, const Json& j, const RefResolver& r) const override {
        C& self = static_cast<C&>(c);
        T value = (self.*get_)();
        Codec<T>::decode(j, value, r);
        (self.*set_)(value);
    }

private:
    Get get_;
    Set set_;
};

template <class C, class E>
class ArrayField final : public FieldInfo {
public:
    ArrayField(std::string n, std::vector<E> C::*m) : FieldInfo(std::move(n)), member_(m) {}
    Json get(Component& c) const override {
        Json out = Json::array();
        for (const E& e : self(c)) out.push_back(Codec<E>::encode(e));
        return out;
    }
    void set(Component& c, const Json& j, const RefResolver& r) const override {
        if (!j.is_array()) throw FieldError(std::string("expected an array, got ") + jsonKind(j));
        std::vector<E> values(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<E>::decode(j[i], values[i], r);
            } catch (const FieldError& e) { throw FieldError("element " + std::to_string(i) + ": " + e.what()); }
        }
        self(c) = std::move(values);
    }
    bool isArray() const override { return true; }
    std::size_t size(Component& c) const override { return self(c).size(); }
    Json getAt(Component& c, std::size_t i) const override { return Codec<E>::encode(at(c, i)); }
    void setAt(Component& c, std::size_t i, const Json& j, const RefResolver& r) const override {
        E value{};
        Codec<E>::decode(j, value, r);
        at(c, i) = std::move(value);
    }
    Tracked* targetAt(Component& c, std::size_t i) const override { return targetOf(at(c, i)); }

private:
    std::vector<E>& self(Component& c) const { return static_cast<C&>(c).*member_; }
    E& at(Component& c, std::size_t i) const {
        auto& v = self(c);
        if (i >= v.size())
            throw FieldError("index " + std::to_string(i) + " is outside '" + name + "' (length " +
                             std::to_string(v.size()) + ")");
        return v[i];
    }
    std::vector<E> C::*member_;
};
}  // namespace detail

/// The declared type of an operation's parameter: Int is 32-bit, Int64 64-bit; Float is a
/// 32-bit float, Double a 64-bit one.
enum class ArgKind { None, Int, Float, Bool, String, Int64, Double };
std::string describe(const OpArg& arg);
/// "an int", "a 64-bit int", "a number", "a 64-bit number", "true or false", "a text".
const char* describe(ArgKind kind);

struct OpInfo {
    std::string name;
    /// The first parameter's type (None for an operation without parameters).
    ArgKind arg = ArgKind::None;
    /// Every parameter's type, in order.
    std::vector<ArgKind> params;
    bool isStatic = false;
    bool isRoutine = false;
    /// Whether a plain operation gives back a value (a getter).
    bool returnsValue = false;
    /// Plain operations of at most one parameter; the component is nullptr for static ones.
    /// Returns the result, or null.
    std::function<Json(Component*, const OpArg&)> call;
    /// Routine operations of at most one parameter: makes the routine (the caller starts it).
    std::function<Routine(Component*, const OpArg&)> make;
    /// Either kind, any number of parameters: one JSON value per parameter, each decoded as its
    /// declared type (FieldError when the count or a value does not fit).
    std::function<Json(Component*, const Json& args)> callArgs;
    std::function<Routine(Component*, const Json& args)> makeArgs;
};

/// A value a type offers for reading beside its fields (a widget's fill, the sprite an image
/// shows): computed from the component, never written.
struct PropertyInfo {
    std::string name;
    std::function<Json(Component&)> get;
};

struct TypeInfo {
    std::string name;
    std::type_index cpp = typeid(void);
    /// Null for static classes, which have no instances.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<std::unique_ptr<FieldInfo>> fields;
    std::vector<StaticFieldInfo> staticFields;
    std::vector<OpInfo> ops;
    std::vector<PropertyInfo> properties;
    /// The per-frame hooks the type overrides (detail::hooksOf).
    std::uint8_t hooks = detail::kAllHooks;

    const FieldInfo* field(std::string_view n) const;
    const PropertyInfo* property(std::string_view n) const;
    const StaticFieldInfo* staticField(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

class Registry {
public:
    static Registry& instance();
    TypeInfo& add(std::string name, std::type_index cpp);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index cpp) const;
    std::vector<const TypeInfo*> all() const;

    /// Calls a plain operation or starts a routine operation on the component (nullptr for
    /// static ones). Throws FieldError when the argument does not fit.
    static Json invoke(Component* target, const OpInfo& op, const OpArg& arg);
    /// The same with one JSON value per parameter (OpInfo::callArgs).
    static Json invokeArgs(Component* target, const OpInfo& op, const Json& args);

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

namespace detail {
template <class D>
constexpr bool isInt64 = std::is_integral_v<D>&& std::is_signed_v<D> && sizeof(D) == 8;

template <class P>
constexpr ArgKind argKindOf() {
    using D = std::decay_t<P>;
    if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (isInt64<D>) return ArgKind::Int64;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, double>) return ArgKind::Double;
    else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else static_assert(sizeof(P) == 0, "operations take ints, floats, bools or texts");
}

int argInt(const OpArg& a, const std::string& op);
float argFloat(const OpArg& a, const std::string& op);
bool argBool(const OpArg& a, const std::string& op);
std::string argString(const OpArg& a, const std::string& op);
void argNone(const OpArg& a, const std::string& op);

template <class P>
std::decay_t<P> convertArg(const OpArg& a, const std::string& op) {
    using D = std::decay_t<P>;
    if constexpr (std::is_same_v<D, int>) return argInt(a, op);
    else if constexpr (isInt64<D>) return D(argInt(a, op));
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) return D(argFloat(a, op));
    else if constexpr (std::is_same_v<D, bool>) return argBool(a, op);
    else return D(argString(a, op));
}

template <class R>
Json wrapResult(R&& r) {
    if constexpr (requires { Codec<std::decay_t<R>>::encode(r); }) return Codec<std::decay_t<R>>::encode(r);
    else return nullptr;
}

/// A parameter as it is held between decoding and the call (a text view holds its text).
template <class P>
using Param = std::conditional_t<std::is_same_v<std::decay_t<P>, std::string_view>, std::string, std::decay_t<P>>;

/// Resolves no object: operation parameters are plain values.
class NoRefs final : public RefResolver {
public:
    GameObject* resolve(std::string_view) const override { return nullptr; }
};

void checkArgCount(const Json& args, std::size_t count, const std::string& op);

/// The parameters of an operation from one JSON value each, in order.
template <class... A>
std::tuple<Param<A>...> decodeArgs(const Json& args, const std::string& op) {
    checkArgCount(args, sizeof...(A), op);
    std::tuple<Param<A>...> out;
    NoRefs refs;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        auto one = [&](std::size_t i, auto& value) {
            try {
                Codec<std::decay_t<decltype(value)>>::decode(args[i], value, refs);
            } catch (const FieldError& e) {
                throw FieldError(op + " argument " + std::to_string(i + 1) + ": " + e.what());
            }
        };
        (one(I, std::get<I>(out)), ...);
        (void)one;  // an operation without parameters decodes nothing
    }
    (std::index_sequence_for<A...>{});
    return out;
}

/// Calls f with the decoded parameters; the result as JSON, or null.
template <class R, class... A, class F>
Json callDecoded(const Json& args, const std::string& op, F&& f) {
    auto values = decodeArgs<A...>(args, op);
    return std::apply(
        [&](auto&... v) -> Json {
            if constexpr (std::is_void_v<R>) {
                f(std::move(v)...);
                return nullptr;
            } else {
                return wrapResult(f(std::move(v)...));
            }
        },
        values);
}

[[noreturn]] void tooManyForOneArg(const std::string& op, std::size_t count);
}  // namespace detail

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A field of C or of one of its bases.
    template <class T, class B>
    requires std::is_base_of_v<B, C> TypeBuilder& field(std::string name, T B::*baseMember) {
        T C::*member = baseMember;
        if constexpr (detail::IsVector<T>::value)
            info_.fields.push_back(
                std::make_unique<detail::ArrayField<C, typename T::value_type>>(std::move(name), member));
        else info_.fields.push_back(std::make_unique<detail::MemberField<C, T>>(std::move(name), member));
        return *this;
    }

    /// A field of C or of one of its bases read and written through its getter and setter.
    template <class T, class B>
    requires std::is_base_of_v<B, C> TypeBuilder& field(std::string name, T (B::*get)() const, void (B::*set)(T)) {
        info_.fields.push_back(std::make_unique<detail::AccessorField<C, T>>(std::move(name), get, set));
        return *this;
    }
    /// The same, with a getter that gives the value it keeps by reference.
    template <class T, class B>
    requires std::is_base_of_v<B, C> TypeBuilder& field(std::string name, const T& (B::*get)() const,
                                                        void (B::*set)(T)) {
        using Get = const T& (C::*)() const;
        info_.fields.push_back(std::make_unique<detail::AccessorField<C, T, Get>>(std::move(name), get, set));
        return *this;
    }

    template <class T>
    TypeBuilder& staticField(std::string name, T* variable) {
        StaticFieldInfo f;
        f.name = std::move(name);
        f.get = [variable] { return Codec<T>::encode(*variable); };
        f.set = [variable](const Json& j, const RefResolver& r) { Codec<T>::decode(j, *variable, r); };
        f.target = [variable]() -> Tracked* { return detail::targetOf(*variable); };
        f.keep = [variable] { return std::function<void()>([variable, kept = *variable] { *variable = kept; }); };
        info_.staticFields.push_back(std::move(f));
        return *this;
    }

    /// An operation of C or of one of its bases.
    template <class R, class B, class... A>
    requires std::is_base_of_v<B, C> TypeBuilder& op(std::string name, R (B::*fn)(A...)) {
        OpInfo o;
        o.name = name;
        o.params = {detail::argKindOf<A>()...};
        if (!o.params.empty()) o.arg = o.params.front();
        if constexpr (std::is_same_v<R, Routine>) {
            o.isRoutine = true;
            o.makeArgs = [fn, name](Component* c, const Json& args) -> Routine {
                C* self = static_cast<C*>(c);
                auto values = detail::decodeArgs<A...>(args, name);
                return std::apply([&](auto&... v) { return (self->*fn)(std::move(v)...); }, values).named(name);
            };
            o.make = [fn, name](Component* c, const OpArg& a) -> Routine {
                C* self = static_cast<C*>(c);
                if constexpr (sizeof...(A) == 0) {
                    detail::argNone(a, name);
                    return (self->*fn)().named(name);
                } else if constexpr (sizeof...(A) == 1) {
                    return (self->*fn)(detail::convertArg<A...>(a, name)).named(name);
                } else {
                    detail::tooManyForOneArg(name, sizeof...(A));
                }
            };
        } else {
            o.returnsValue = !std::is_void_v<R>;
            o.callArgs = [fn, name](Component* c, const Json& args) -> Json {
                C* self = static_cast<C*>(c);
                return detail::callDecoded<R, A...>(args, name, [&](auto&&... v) -> decltype(auto) {
                    return (self->*fn)(std::forward<decltype(v)>(v)...);
                });
            };
            o.call = [fn, name](Component* c, const OpArg& a) -> Json {
                C* self = static_cast<C*>(c);
                if constexpr (sizeof...(A) == 0) {
                    detail::argNone(a, name);
                    if constexpr (std::is_void_v<R>) {
                        (self->*fn)();
                        return nullptr;
                    } else return detail::wrapResult((self->*fn)());
                } else if constexpr (sizeof...(A) == 1) {
                    if constexpr (std::is_void_v<R>) {
                        (self->*fn)(detail::convertArg<A...>(a, name));
                        return nullptr;
                    } else return detail::wrapResult((self->*fn)(detail::convertArg<A...>(a, name)));
                } else {
                    detail::tooManyForOneArg(name, sizeof...(A));
                }
            };
        }
        info_.ops.push_back(std::move(o));
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& op(std::string name, R (*fn)(A...)) {
        static_assert(!std::is_same_v<R, Routine>, "static routines have no object to run on");
        OpInfo o;
        o.name = name;
        o.isStatic = true;
        o.returnsValue = !std::is_void_v<R>;
        o.params = {detail::argKindOf<A>()...};
        if (!o.params.empty()) o.arg = o.params.front();
        o.callArgs = [fn, name](Component*, const Json& args) -> Json {
            return detail::callDecoded<R, A...>(
                args, name, [&](auto&&... v) -> decltype(auto) { return fn(std::forward<decltype(v)>(v)...); });
        };
        o.call = [fn, name](Component*, const OpArg& a) -> Json {
            if constexpr (sizeof...(A) == 0) {
                detail::argNone(a, name);
                if constexpr (std::is_void_v<R>) {
                    fn();
                    return nullptr;
                } else return detail::wrapResult(fn());
            } else if constexpr (sizeof...(A) == 1) {
                if constexpr (std::is_void_v<R>) {
                    fn(detail::convertArg<A...>(a, name));
                    return nullptr;
                } else return detail::wrapResult(fn(detail::convertArg<A...>(a, name)));
            } else {
                detail::tooManyForOneArg(name, sizeof...(A));
            }
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    /// A value for reading: a member of C, or a const member function or callable taking a
    /// const C& (encoded as its result's type).
    template <class F>
    TypeBuilder& property(std::string name, F get) {
        info_.properties.push_back({std::move(name), [get](Component& c) -> Json {
                                        const C& self = static_cast<const C&>(c);
                                        using R = std::decay_t<decltype(std::invoke(get, self))>;
                                        return Codec<R>::encode(std::invoke(get, self));
                                    }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class C>
bool registerComponent(const char* name) {
    TypeInfo& info = Registry::instance().add(name, typeid(C));
    info.hooks = detail::hooksOf<C>();
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    TypeBuilder<C> builder(info);
    C::registerType(builder);
    return true;
}

template <class C>
bool registerStaticClass(const char* name) {
    TypeInfo& info = Registry::instance().add(name, typeid(C));
    TypeBuilder<C> builder(info);
    C::registerType(builder);
    return true;
}

}  // namespace haul

#define HAUL_REGISTER_COMPONENT(Class) \
    static const bool haul_registered_##Class [[maybe_unused]] = ::haul::registerComponent<Class>(#Class);
#define HAUL_REGISTER_STATIC(Class) \
    static const bool haul_registered_##Class [[maybe_unused]] = ::haul::registerStaticClass<Class>(#Class);
