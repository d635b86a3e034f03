#pragma once
// Weak handles to engine-owned things (scene objects, components).
// The engine owns every Tracked; everything else holds a Ref, which reads as none once the
// target has been destroyed and never touches freed memory.
#include <cstddef>
#include <memory>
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

class Tracked {
public:
    Tracked() : anchor_(std::make_shared<Tracked*>(this)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { *anchor_ = nullptr; }

    const std::shared_ptr<Tracked*>& anchor() const { return anchor_; }

protected:
    /// Makes every Ref read as none from now on; the engine calls it when it destroys the target.
    void invalidateHandles() { *anchor_ = nullptr; }

private:
    std::shared_ptr<Tracked*> anchor_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) anchor_ = static_cast<const Tracked*>(target)->anchor();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or nullptr once it has been destroyed (or was never set).
    T* get() const {
        if (!anchor_ || !*anchor_) return nullptr;
        return detail::cachedCast<T>(*anchor_);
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
    std::shared_ptr<Tracked*> anchor_;
};

}  // namespace haul
