#pragma once
// A dynamic_cast that remembers its answers. Whether an object is a T, and where its T part
// sits, depends only on the object's dynamic type as typeid sees it (which follows an object
// through its constructors and destructors as dynamic_cast does), for bases that appear once
// in a type, as Tracked and Component do. So the answer is kept per dynamic type, in a small
// table by the address of the type's type_info; a type whose entry another one holds asks
// dynamic_cast and takes the entry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace haul::detail {

template <class T, class B>
T* cachedCast(B* p) {
    static_assert(std::is_polymorphic_v<B> && !std::is_const_v<T> && !std::is_const_v<B>);
    if (!p) return nullptr;
    struct Seen {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // from the B part to the T part
        bool is = false;
    };
    constexpr std::size_t kSeen = 32;
    thread_local std::array<Seen, kSeen> seen{};

    const std::type_info* type = &typeid(*p);
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    Seen& s = seen[(bits >> 4 ^ bits >> 10) % kSeen];
    if (s.type == type) return s.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(p) + s.offset) : nullptr;
    T* t = dynamic_cast<T*>(p);
    s.type = type;
    s.is = t != nullptr;
    s.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(p) : 0;
    return t;
}

template <class T, class B>
const T* cachedCast(const B* p) {
    return cachedCast<T>(const_cast<B*>(p));
}

}  // namespace haul::detail
