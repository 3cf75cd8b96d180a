/*
 * Covers the ownership of a coroutine frame, the handling of its exceptions and the start of its
 * waits. A frame belongs to its Routine until Release hands it over.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/RoutineScheduler.h"
#include "platform/log/Log.h"

namespace skid {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends alone; the frame goes on.
    try {
        // Rethrows the exception in flight so that the handlers below can sort it by type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        // Emptying the source leaves one owner, so the frame is destroyed once.
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& promise = h.promise();
    promise.wait = std::move(wait);
    // The scheduler pointer must be set before the first resume, which Start does. Time waits
    // become a fixed end time here: 0.5 s begun at 12.0 ends at 12.5.
    const Time& t = promise.scheduler->time();
    if (promise.wait.kind == WaitKind::GameSeconds) promise.wait.until = t.time + seconds;
    if (promise.wait.kind == WaitKind::RealSeconds) promise.wait.until = t.realtimeSinceStartup + seconds;
}
}  // namespace detail

}  // namespace skid
