#pragma once
// A multicast callback: handlers added with += are called in the order they were added.
#include <functional>
#include <vector>

namespace haul {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    Event& operator+=(Handler h) {
        handlers_.push_back(std::move(h));
        return *this;
    }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    /// Calls every handler on a copy of the list, so a handler may add or clear handlers.
    void operator()(Args... args) const {
        auto copy = handlers_;
        for (auto& h : copy)
            if (h) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace haul
