#pragma once
// The JSON codec of field values: how scene files, dumps and the runner read and write each
// type of field and operation parameter. Specialise Codec for a new field type with encode
// and decode (and target, for references); what registers fields (platform/Registry.h) and
// what reads or writes values includes this, nothing else needs JSON.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace haul {

struct Sprite;
struct AudioClip;
struct Binding;
struct Anchor;

using Json = nlohmann::json;

/// A field value that does not fit its field; the message says why, the caller says where.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Turns object paths of a scene file into objects.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    /// The object at the path, or nullptr.
    virtual GameObject* resolve(std::string_view path) const = 0;
    /// The path to write for an object (for dumps and reads).
    static std::string pathOf(const GameObject* object);
};

/// Plain values that scene files and the runner exchange with fields. Specialise for a new
/// field type with encode and decode (and target, for references).
template <class T, class Enable = void>
struct Codec;

namespace detail {
/// The shortest decimal text that reads back as the same float, as a double: a float field
/// holding 0.1f reads as 0.1, not 0.100000001.
double floatToDouble(float v);
const char* jsonKind(const Json& j);
/// A JSON number as a 32-bit float; FieldError for one beyond the float range (which would
/// read as an infinity).
float floatOf(const Json& j);
}  // namespace detail

template <>
struct Codec<int> {
    static Json encode(int v) { return v; }
    static void decode(const Json& j, int& v, const RefResolver&) {
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            throw FieldError("integer out of 32-bit range");
        if (j.is_number_integer()) {
            auto x = j.get<std::int64_t>();
            if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
                throw FieldError("integer out of 32-bit range");
            v = int(x);
            return;
        }
        if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
            double d = j.get<double>();
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                throw FieldError("integer out of 32-bit range");
            v = int(d);
            return;
        }
        throw FieldError(std::string("expected an integer, got ") + detail::jsonKind(j));
    }
};

/// 64-bit integers (millisecond counts and the like).
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8>> {
    static Json encode(T v) { return std::int64_t(v); }
    static void decode(const Json& j, T& v, const RefResolver&) {
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            throw FieldError("integer out of 64-bit range");
        if (!j.is_number_integer()) throw FieldError(std::string("expected an integer, got ") + detail::jsonKind(j));
        v = T(j.get<std::int64_t>());
    }
};

template <>
struct Codec<float> {
    static Json encode(float v) { return detail::floatToDouble(v); }
    static void decode(const Json& j, float& v, const RefResolver&) {
        if (!j.is_number()) throw FieldError(std::string("expected a number, got ") + detail::jsonKind(j));
        v = detail::floatOf(j);
    }
};

template <>
struct Codec<double> {
    static Json encode(double v) { return v; }
    static void decode(const Json& j, double& v, const RefResolver&) {
        if (!j.is_number()) throw FieldError(std::string("expected a number, got ") + detail::jsonKind(j));
        v = j.get<double>();
    }
};

template <>
struct Codec<bool> {
    static Json encode(bool v) { return v; }
    static void decode(const Json& j, bool& v, const RefResolver&) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) v = j.get<int>() == 1;
        else throw FieldError(std::string("expected true or false, got ") + detail::jsonKind(j));
    }
};

template <>
struct Codec<std::string> {
    static Json encode(const std::string& v) { return v; }
    static void decode(const Json& j, std::string& v, const RefResolver&) {
        if (!j.is_string()) throw FieldError(std::string("expected a text, got ") + detail::jsonKind(j));
        v = j.get<std::string>();
    }
};

/// Enumerations are stored as their integer value.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Json encode(E v) { return static_cast<std::int64_t>(v); }
    static void decode(const Json& j, E& v, const RefResolver& r) {
        int x = 0;
        Codec<int>::decode(j, x, r);
        v = static_cast<E>(x);
    }
};

template <>
struct Codec<Ref<GameObject>> {
    static Json encode(const Ref<GameObject>& v) {
        if (auto* o = v.get()) return RefResolver::pathOf(o);
        return nullptr;
    }
    static void decode(const Json& j, Ref<GameObject>& v, const RefResolver& r) { v = objectAt(j, r); }
    /// The object a path names: none for null, else it must be there.
    static GameObject* objectAt(const Json& j, const RefResolver& r) {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) throw FieldError(std::string("expected an object path, got ") + detail::jsonKind(j));
        GameObject* o = r.resolve(j.get<std::string>());
        if (!o) throw FieldError("no object at path '" + j.get<std::string>() + "'");
        return o;
    }
    static Tracked* target(const Ref<GameObject>& v) { return v.get(); }
};

std::string typeNameOf(const std::type_info& t);

/// A reference to a component: written as the path of its object, which must carry one.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Json encode(const Ref<T>& v) {
        if (auto* c = v.get()) return RefResolver::pathOf(&c->gameObject());
        return nullptr;
    }
    static void decode(const Json& j, Ref<T>& v, const RefResolver& r) {
        GameObject* o = Codec<Ref<GameObject>>::objectAt(j, r);
        if (!o) {
            v = nullptr;
            return;
        }
        T* c = o->GetComponent<T>();
        if (!c) throw FieldError("object '" + j.get<std::string>() + "' has no " + typeNameOf(typeid(T)));
        v = c;
    }
    static Tracked* target(const Ref<T>& v) { return v.get(); }
};

template <>
struct Codec<Vec2> {
    static Json encode(Vec2 v) { return Json::array({detail::floatToDouble(v.x), detail::floatToDouble(v.y)}); }
    static void decode(const Json& j, Vec2& v, const RefResolver&);
};
template <>
struct Codec<Vec3> {
    static Json encode(Vec3 v) {
        return Json::array({detail::floatToDouble(v.x), detail::floatToDouble(v.y), detail::floatToDouble(v.z)});
    }
    static void decode(const Json& j, Vec3& v, const RefResolver&);
};
template <>
struct Codec<Color> {
    static Json encode(Color c);
    static void decode(const Json& j, Color& v, const RefResolver&);
};
template <>
struct Codec<Rect> {
    static Json encode(Rect r);
    static void decode(const Json& j, Rect& v, const RefResolver&);
};

namespace detail {
template <class T>
Tracked* targetOf(const T& v) {
    if constexpr (requires { Codec<T>::target(v); }) return Codec<T>::target(v);
    else return nullptr;
}
}  // namespace detail

/// The engine's own value types of widgets and audio (defined in platform/Widgets.h and
/// platform/Audio.h): a sprite or clip by its name, null for none; a binding as the scene
/// writes it (runtime/core/Components.cpp).
template <>
struct Codec<Sprite> {
    static Json encode(const Sprite& s);
    static void decode(const Json& j, Sprite& s, const RefResolver&);
};
template <>
struct Codec<AudioClip> {
    static Json encode(const AudioClip& c);
    static void decode(const Json& j, AudioClip& c, const RefResolver&);
};
template <>
struct Codec<Binding> {
    static Json encode(const Binding& b);
    static void decode(const Json& j, Binding& b, const RefResolver& r);
};
/// A widget's anchor by its name ("top-left", "stretch", ...), null for none.
template <>
struct Codec<Anchor> {
    static Json encode(const Anchor& a);
    static void decode(const Json& j, Anchor& a, const RefResolver&);
};

}  // namespace haul
