#pragma once
// An event of an advertisement: handlers are bound on any thread and called, in the order
// of binding, on the SDK's worker thread.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace skid::ads {

class Ad;

template <class Args>
class AdEvent {
public:
    using Handler = std::function<void(const std::shared_ptr<Ad>& sender, const Args& args)>;

    void Add(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    // Handlers run outside the lock, so that they may bind more handlers or call the SDK.
    void Raise(const std::shared_ptr<Ad>& sender, const Args& args) const {
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(mutex_);
            handlers = handlers_;
        }
        for (const Handler& handler : handlers) handler(sender, args);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace skid::ads
