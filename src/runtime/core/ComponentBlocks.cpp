// Where components live: blocks of one size each, handed out in the order components are made
// (and the handles' anchors, in blocks of theirs).
//
// A scene's components are made in the order of its file and walked in the same order every
// frame; from blocks they lie next to each other, as many to a cache line as fit, where the
// heap put each between its object, its name and its lists. A component of a size has a
// place of that size (rounded up to 8 bytes: a type aligned to 16 is a multiple of 16 long, so
// it lands on places of a multiple of 16 in a block aligned to 64); the place of a component
// that goes is the next one made of that size. Blocks are kept for the life of the program.
// Components are made and dropped on the main thread only. Under the sanitizers every
// component is its own allocation, so that a use after free is still found.
#include <array>
#include <cstddef>
#include <new>
#include <vector>

#include "platform/Object.h"

#if defined(__SANITIZE_ADDRESS__)
#define HAUL_PLAIN_COMPONENT_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HAUL_PLAIN_COMPONENT_HEAP 1
#endif
#endif

namespace haul {

#ifndef HAUL_PLAIN_COMPONENT_HEAP

namespace {

constexpr std::size_t kStep = 8;
constexpr std::size_t kLargest = 1024;  // larger components come from the heap
constexpr std::size_t kBlockBytes = 32 * 1024;
constexpr std::align_val_t kBlockAlign{64};

struct FreePlace {
    FreePlace* next;
};

struct SizeClass {
    FreePlace* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

struct Blocks {
    std::array<SizeClass, kLargest / kStep> classes{};
    std::vector<void*> blocks;  // every block made, so that they stay reachable
};

Blocks& blocks() {
    static Blocks* all = new Blocks;  // never destroyed: components may outlive static objects
    return *all;
}

std::size_t placeSize(std::size_t size) { return (size + kStep - 1) / kStep * kStep; }

}  // namespace

void* Component::operator new(std::size_t size) {
    if (size > kLargest || size == 0) return ::operator new(size);
    Blocks& all = blocks();
    const std::size_t place = placeSize(size);
    SizeClass& k = all.classes[place / kStep - 1];
    if (FreePlace* p = k.free) {
        k.free = p->next;
        return p;
    }
    if (std::size_t(k.end - k.next) < place) {
        char* block = static_cast<char*>(::operator new(kBlockBytes, kBlockAlign));
        all.blocks.push_back(block);
        k.next = block;
        k.end = block + kBlockBytes;
    }
    void* p = k.next;
    k.next += place;
    return p;
}

void* detail::Anchor::operator new(std::size_t size) { return Component::operator new(size); }
void detail::Anchor::operator delete(void* p) noexcept { Component::operator delete(p, sizeof(Anchor)); }

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size > kLargest || size == 0) {
        ::operator delete(p);
        return;
    }
    SizeClass& k = blocks().classes[placeSize(size) / kStep - 1];
    auto* f = static_cast<FreePlace*>(p);
    f->next = k.free;
    k.free = f;
}

#else

void* Component::operator new(std::size_t size) { return ::operator new(size); }
void Component::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void* detail::Anchor::operator new(std::size_t size) { return ::operator new(size); }
void detail::Anchor::operator delete(void* p) noexcept { ::operator delete(p); }

#endif

}  // namespace haul
