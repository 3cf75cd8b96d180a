#pragma once
// Actions posted from other threads (the SDK workers) that the frame runs on the main thread.

#include <functional>
#include <mutex>
#include <vector>

namespace skid {

class MainThreadQueue {
public:
    void Post(std::function<void()> action);
    // Runs what was posted before this call; actions posted while draining wait for the next frame.
    void Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> actions_;
};

}  // namespace skid
