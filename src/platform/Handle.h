#pragma once
// Weak handles to engine-owned things (scene objects, components).
// The engine owns every Tracked; everything else holds a Ref, which reads as none once the
// target has been destroyed and never touches freed memory.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "platform/Cast.h"

namespace haul {

/// Thrown when a Ref that reads as none is dereferenced with -> or *.
class NullReferenceError : public std::runtime_error {
public:
    NullReferenceError() : std::runtime_error("Object reference not set to an instance of an object") {}
    explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

class Tracked;

namespace detail {
/// What the handles to one target share: the target, or nullptr once it has gone, and how many
/// hold it (the target counts as one while it lives). Made at the first handle, so the many
/// objects and components that no handle ever names cost no allocation for it. Handles are
/// made, copied and dropped on the main thread only, as the objects they name are.
struct Anchor {
    Tracked* target;
    std::uint32_t holders;
    /// From blocks of their own, in the order they are made: a scene's handles, made as its
    /// file is read, find the anchors of neighbouring fields side by side.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};
inline Anchor* holdAnchor(Anchor* a) {
    if (a) ++a->holders;
    return a;
}
inline void dropAnchor(Anchor* a) {
    if (a && --a->holders == 0) delete a;
}
}  // namespace detail

class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { invalidateHandles(); }

    /// The shared part of this target's handles, made at the first call.
    detail::Anchor* anchor() const {
        if (!anchor_) anchor_ = new detail::Anchor{const_cast<Tracked*>(this), 1};
        return anchor_;
    }

protected:
    /// Makes every Ref read as none from now on; the engine calls it when it destroys the target.
    void invalidateHandles() {
        if (!anchor_) return;
        anchor_->target = nullptr;
        detail::dropAnchor(anchor_);
        anchor_ = nullptr;
    }

private:
    mutable detail::Anchor* anchor_ = nullptr;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) anchor_ = detail::holdAnchor(static_cast<const Tracked*>(target)->anchor());
    }
    Ref(const Ref& other) : anchor_(detail::holdAnchor(other.anchor_)) {}
    Ref(Ref&& other) noexcept : anchor_(other.anchor_) { other.anchor_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    Ref& operator=(const Ref& other) {
        detail::Anchor* held = detail::holdAnchor(other.anchor_);
        detail::dropAnchor(anchor_);
        anchor_ = held;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            detail::dropAnchor(anchor_);
            anchor_ = other.anchor_;
            other.anchor_ = nullptr;
        }
        return *this;
    }
    ~Ref() { detail::dropAnchor(anchor_); }

    /// The target, or nullptr once it has been destroyed (or was never set).
    T* get() const {
        if (!anchor_ || !anchor_->target) return nullptr;
        return detail::cachedCast<T>(anchor_->target);
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* checked() const {
        T* p = get();
        if (!p) throw NullReferenceError();
        return p;
    }
    detail::Anchor* anchor_ = nullptr;
};

}  // namespace haul
