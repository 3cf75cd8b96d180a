#pragma once
// The part every advertisement of the simulated SDK shares: its unit, its load, and its end.
// Every operation may be called from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/AdNetwork.h"
#include "platform/ads_sdk/AdRequest.h"
#include "platform/ads_sdk/AdTypes.h"

namespace skid::ads {

class AdsRuntime;

class Ad : public std::enable_shared_from_this<Ad> {
public:
    virtual ~Ad();
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    // Loaded and neither shown nor destroyed.
    bool IsLoaded() const;
    bool IsDestroyed() const;
    // Ends the advertisement: no event of it is raised afterwards, a pending load is dropped,
    // and if it is on screen it is taken down.
    void Destroy();

protected:
    enum class State { Idle, Loading, Loaded, Failed, Shown };

    Ad(std::shared_ptr<AdsRuntime> runtime, AdFormat format, std::string unitId);
    // Asks the network; when the answer is due, records it and calls `answered` on the worker.
    void StartLoad(const AdRequest& request, std::function<void(const AdAnswer&)> answered);
    virtual void ClearHandlers() {}
    template <class T>
    std::shared_ptr<T> Self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    std::shared_ptr<AdsRuntime> runtime_;
    // Guarded by the runtime's mutex.
    State state_ = State::Idle;
    bool destroyed_ = false;
    AdAnswer answer_;

private:
    AdFormat format_;
    std::string unitId_;
    std::uint64_t loadCount_ = 0;  // a new load makes the answer of an older one stale
};

}  // namespace skid::ads
