#pragma once
// The worker thread of a simulated SDK: it runs each task once the SDK's clock has reached
// the task's due time, as a real SDK's thread delivers answers when they arrive.
//
// The clock moves only when the owner says so (AdvanceTo, once per frame), so a task is
// never early; Settle lets a frame wait until everything due has been delivered. The thread
// is woken only when a task is due, not at every tick of the clock.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace skid::ads {

class SdkWorker {
public:
    SdkWorker();
    // Stops the thread; tasks not yet run are dropped.
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    // Runs `task` on the worker `delay` seconds after the clock's present reading; tasks due
    // at the same moment run in the order they were given. Any thread may call it.
    void Schedule(double delay, std::function<void()> task);
    void AdvanceTo(double now);
    double now() const;
    // Waits until every task due by now has run, also those that due tasks scheduled.
    // Not from the worker itself.
    void Settle();
    bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // How often the thread has woken from its wait so far.
    std::uint64_t wakeups() const;

private:
    void Run();
    bool HasDue() const;  // with mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> tasks_;  // by due time, then order given
    std::uint64_t nextOrder_ = 0;
    double now_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t wakeups_ = 0;
    std::thread thread_;  // declared last: starts once everything above exists
};

}  // namespace skid::ads
