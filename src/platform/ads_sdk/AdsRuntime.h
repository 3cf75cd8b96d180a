#pragma once
// The shared inside of the simulated advertising SDK: its lock, its worker, its network and
// what it has on screen. Every advertisement holds it, so an advertisement kept after the
// SDK has shut down still answers, inertly. Not for game code: use AdsSdk.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ads_sdk/AdNetwork.h"
#include "platform/ads_sdk/AdOverlay.h"
#include "platform/ads_sdk/AdsSdkSettings.h"
#include "platform/ads_sdk/SdkWorker.h"

namespace skid {
class World;
}

namespace skid::ads {

class Ad;
class BannerView;

// One full-screen advertisement on screen.
struct Presentation {
    FullScreenOverlay look;
    bool skippable = false;                // rewarded kinds: may close before the countdown ends
    std::function<void()> countdownEnded;  // on the worker
    std::function<void()> closed;          // on the worker, before the application resumes
};

class AdsRuntime {
public:
    AdsRuntime(World& world, std::shared_ptr<AdNetwork> network, AdsSdkSettings settings);
    ~AdsRuntime();

    std::mutex& mutex() const { return mutex_; }
    const AdsSdkSettings& settings() const { return settings_; }

    // --- with mutex() held
    AdAnswer Ask(const AdQuery& query);
    // Runs `task` on the worker after `delay` seconds; nothing once shut down.
    void Schedule(double delay, std::function<void()> task);
    // Puts `owner` on screen unless another full-screen advertisement is there; `opened` runs on
    // the worker, then the application pauses.
    bool Present(const Ad& owner, Presentation presentation, std::function<void()> opened);
    bool OnScreen(const Ad& owner) const;
    // Takes `owner` off the screen without its closing events, and resumes the application.
    void TakeDown(const Ad& owner);
    void AddBanner(const BannerView& banner);
    void RemoveBanner(const BannerView& banner);

    // --- without the mutex, from the main thread
    // Publishes the frame's real time to the worker and moves the countdown.
    void Advance(double now);
    void Settle();
    bool Close();
    AdOverlay Overlay() const;
    bool FullScreenShown() const;
    // Joins the worker; deliveries not yet made are dropped.
    void Shutdown();

private:
    void SetPaused(bool paused);  // through the main-thread queue

    mutable std::mutex mutex_;
    World& world_;
    std::shared_ptr<AdNetwork> network_;
    const AdsSdkSettings settings_;
    std::unique_ptr<SdkWorker> worker_;
    std::vector<const BannerView*> banners_;
    const Ad* presenter_ = nullptr;
    std::optional<Presentation> presentation_;
    double shownAt_ = 0;
    bool countdownOver_ = false;
};

}  // namespace skid::ads
