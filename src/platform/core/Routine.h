#pragma once
// Timed routines: C++20 coroutines that the world resumes after the per-frame calls.
//
//   Routine Blink() {
//       for (;;) { Toggle(); co_await WaitSeconds(0.5); }
//   }
//   StartRoutine("Blink", Blink());   // the first step runs inside this call
//
// A routine belongs to the component that started it and dies with it, or when the
// component's object is hidden.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace skid {

class RoutineScheduler;

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                  // game or real time at which the wait ends
    std::function<bool()> condition;   // for WaitUntil
};

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineWait wait;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies one started routine; stays safe to use after the routine has ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (stands still while the time scale is 0).
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {{WaitKind::GameSeconds, 0, {}}, seconds}; }
// Waits this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) { return {{WaitKind::RealSeconds, 0, {}}, seconds}; }
// Resumes in the next frame's routine phase.
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, {}}, 0}; }
// Resumes in the first routine phase in which the condition holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{WaitKind::Until, 0, std::move(condition)}, 0};
}

}  // namespace skid
