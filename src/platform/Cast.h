#pragma once
// A dynamic_cast that remembers its answers. Whether an object is a T, and where its T part
// sits, depends only on the object's dynamic type as typeid sees it (which follows an object
// through its constructors and destructors as dynamic_cast does), for bases that appear once
// in a type, as Tracked and Component do. So the answer is kept per dynamic type, by the
// address of its type_info, for the last few types seen; a type not among them asks
// dynamic_cast.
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
    constexpr std::size_t kSeen = 8;
    thread_local std::array<Seen, kSeen> seen{};
    thread_local std::size_t next = 0;  // the entry a new type takes, in turn

    const std::type_info* type = &typeid(*p);
    for (const Seen& s : seen)
        if (s.type == type)
            return s.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(p) + s.offset) : nullptr;
    T* t = dynamic_cast<T*>(p);
    Seen& s = seen[next];
    next = (next + 1) % kSeen;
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
