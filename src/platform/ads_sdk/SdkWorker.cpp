/*
 * Runs tasks one at a time on its own thread, in order of due time, against a clock that the owner
 * moves. Schedule and AdvanceTo wake the thread through wake_ if something is due, and the thread
 * reports each finished task through idle_, on which Settle waits.
 */
#include "platform/ads_sdk/SdkWorker.h"

#include <algorithm>
#include <cassert>

namespace skid::ads {
namespace {
// Frame steps add up in double: a task due after 1 s must run on the 60th step of 1/60 s.
constexpr double kTimeSlack = 1e-9;
}  // namespace

SdkWorker::SdkWorker() : thread_([this] { Run(); }) {}

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for a task already running, so the worker must not be destroyed from one of its own
    // tasks.
    thread_.join();
}

void SdkWorker::Schedule(double delay, std::function<void()> task) {
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        // At clock 2.0 a delay of 0.5 gives a due time of 2.5, and a negative delay gives 2.0. The
        // counter keeps equal times apart and in order.
        tasks_.emplace(std::make_pair(now_ + std::max(delay, 0.0), nextOrder_++), std::move(task));
        due = HasDue();
    }
    if (due) wake_.notify_all();
}

void SdkWorker::AdvanceTo(double now) {
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        // The clock never runs backwards, so a due task stays due.
        now_ = std::max(now_, now);
        due = HasDue();
    }
    if (due) wake_.notify_all();
}

std::uint64_t SdkWorker::wakeups() const {
    std::lock_guard lock(mutex_);
    return wakeups_;
}

double SdkWorker::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void SdkWorker::Settle() {
    assert(!OnWorkerThread() && "the worker cannot wait for itself");
    std::unique_lock lock(mutex_);
    // A running task has already left the map, so busy_ must be tested too. Stopping also ends the
    // wait, because the remaining tasks will not run.
    idle_.wait(lock, [this] { return stopping_ || (!busy_ && !HasDue()); });
}

bool SdkWorker::HasDue() const { return !tasks_.empty() && tasks_.begin()->first.first <= now_ + kTimeSlack; }

void SdkWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!stopping_ && !HasDue()) {
            wake_.wait(lock);
            ++wakeups_;
        }
        // Stopping wins over due tasks, which are then dropped.
        if (stopping_) break;
        auto next = tasks_.begin();
        std::function<void()> task = std::move(next->second);
        tasks_.erase(next);
        busy_ = true;
        // Tasks run unlocked, so they can call Schedule or now without deadlock.
        lock.unlock();
        task();
        task = nullptr;  // what it captured goes before the worker reports itself idle
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace skid::ads
