#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine that
// waits with co_await:
//
//     Routine GamePlayController::carHornSoundWait() {
//         hornButton->interactable = false;
//         co_await WaitForSeconds{2};      // seconds of scaled time
//         hornButton->interactable = true;
//     }
//
// and is started on a component with StartCoroutine, which runs it at once up to its first
// wait. Waits resume inside the frame loop, after the frame's updates, on the main thread.
// A routine ends when it returns, when it throws (written to the error log), or when the
// object of the component that started it is destroyed or deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace haul {

class AsyncOperation;
class HttpRequest;
class Component;

/// Waits the given seconds of scaled time (at least until the next frame).
struct WaitForSeconds {
    double seconds = 0;
};
/// Waits the given seconds of unscaled time.
struct WaitForSecondsRealtime {
    double seconds = 0;
};
/// Waits one frame.
struct NextFrame {};
/// Waits until the end of the current frame, after drawing.
struct WaitForEndOfFrame {};
/// Waits until the predicate holds, checked once per frame.
struct WaitUntil {
    std::function<bool()> condition;
};

namespace detail {

struct RoutineState {
    std::string name;
    bool done = false;
};

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Async, Http, Child, Until };

struct Wait {
    WaitKind kind = WaitKind::None;
    std::uint64_t frame = 0;  // frame in which the wait began
    double until = 0;         // for Seconds and Realtime
    std::shared_ptr<AsyncOperation> async;
    std::shared_ptr<HttpRequest> http;
    std::shared_ptr<RoutineState> child;
    std::function<bool()> condition;
};

std::uint64_t currentFrame();
double scaledTime();
double unscaledTime();

}  // namespace detail

class Routine;

/// A started routine: lets a caller see whether it has ended, or wait for it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool done() const { return !state_ || state_->done; }
    const std::shared_ptr<detail::RoutineState>& state() const { return state_; }

private:
    std::shared_ptr<detail::RoutineState> state_;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Suspend {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::Wait wait;
        std::exception_ptr error;
        Component* owner = nullptr;  // set by the scheduler when the routine starts

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(WaitForEndOfFrame);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(std::shared_ptr<AsyncOperation> op);
        Suspend await_transform(std::shared_ptr<HttpRequest> request);
        Suspend await_transform(RoutineHandle other);
        /// Starts the routine on the same component and waits for it to end.
        Suspend await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_), name_(std::move(o.name_)) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            name_ = std::move(o.name_);
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// The name shown in error lines; registered routines carry their operation name.
    Routine&& named(std::string name) && {
        name_ = std::move(name);
        return std::move(*this);
    }
    const std::string& name() const { return name_; }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return bool(handle_); }

private:
    Handle handle_;
    std::string name_;
};

}  // namespace haul
