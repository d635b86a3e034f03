#pragma once
// A dynamic_cast that remembers its answers. Whether an object is a T, and where its T part
// sits, depends only on the object's dynamic type as typeid sees it (which follows an object
// through its constructors and destructors as dynamic_cast does), for bases that appear once
// in a type, as Tracked and Component do. So the answer is kept per dynamic type, in a small
// table by the address of the type's type_info; a type whose entry another one holds asks
// dynamic_cast and takes the entry. A cast up needs no table, nor one down to a final type.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace haul::detail {

// Of a type with no types derived from it, an object is one exactly when typeid says it is.
template <class T, class B>
concept FinalDowncast = std::is_final_v<T> && std::is_base_of_v<B, T> && requires(B* p) {
    static_cast<T*>(p);
};

struct SeenCast {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // from the B part to the T part
    bool is = false;
};

template <class T, class B>
[[gnu::noinline]] T* uncachedCast(B* p, SeenCast& s, const std::type_info* type) {
    T* t = dynamic_cast<T*>(p);
    s.type = type;
    s.is = t != nullptr;
    s.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(p) : 0;
    return t;
}

template <class T, class B>
[[gnu::always_inline]] inline T* cachedCast(B* p) {
    static_assert(std::is_polymorphic_v<B> && !std::is_const_v<T> && !std::is_const_v<B>);
    if constexpr (std::is_base_of_v<T, B>) {
        return p;
    } else {
        if (!p) return nullptr;
        const std::type_info* type = &typeid(*p);
        if constexpr (FinalDowncast<T, B>) {
            return *type == typeid(T) ? static_cast<T*>(p) : nullptr;
        } else {
            // Asked on the main thread only, as the objects and components are.
            // Spread by a multiplicative hash: type_info objects lie a few bytes apart, and two
            // types of one object's components taking one entry in turn would ask dynamic_cast
            // at every call.
            constexpr std::size_t kSeen = 64;
            static std::array<SeenCast, kSeen> seen{};
            const auto bits = std::uint64_t(reinterpret_cast<std::uintptr_t>(type));
            SeenCast& s = seen[(bits * 0x9E3779B97F4A7C15ull) >> 58];
            if (s.type == type) [[likely]]
                return s.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(p) + s.offset) : nullptr;
            return uncachedCast<T>(p, s, type);
        }
    }
}

template <class T, class B>
const T* cachedCast(const B* p) {
    return cachedCast<T>(const_cast<B*>(p));
}

}  // namespace haul::detail
