/*
 * Collects actions under a lock and runs them in posting order.
 */
#include "platform/core/MainThreadQueue.h"

namespace skid {

void MainThreadQueue::Post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(actions_);
    }
    // Run outside the lock, so an action may call Post without deadlocking.
    for (auto& action : ready) action();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

}  // namespace skid
