#pragma once
// A world with the simulated advertising SDK on a scripted network, stepped in fixed frames.
// Each frame waits for the worker's due deliveries, so what a test reads after a frame is
// settled; the handlers it binds record on whatever thread they run.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/ScriptedAdNetwork.h"
#include "platform/core/World.h"

namespace skid::ads {

// What handlers saw, in order, and whether each ran off the main thread.
class EventRecorder {
public:
    void Add(std::string what) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(what));
        if (std::this_thread::get_id() == main_) onMainThread_ = true;
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool AnyOnMainThread() const {
        std::lock_guard lock(mutex_);
        return onMainThread_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool onMainThread_ = false;
    const std::thread::id main_ = std::this_thread::get_id();
};

struct SdkFixture : ::testing::Test {
    static constexpr double kStep = 1.0 / 60;
    static constexpr double kCountdown = 1;

    static AdsSdkSettings Settings() {
        AdsSdkSettings settings;
        settings.countdownSeconds = kCountdown;
        settings.reward = {"coins", 25};
        settings.settleEachFrame = true;
        return settings;
    }

    World world;
    std::shared_ptr<ScriptedAdNetwork> network = std::make_shared<ScriptedAdNetwork>();
    AdsSdk sdk{world, network, Settings()};
    EventRecorder events;

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kStep);
    }
    void RunFor(double seconds) { Frames(static_cast<int>(std::ceil(seconds / kStep - 1e-6))); }
    // Past the countdown of a full-screen advertisement shown now.
    void PastCountdown() { RunFor(kCountdown + kStep); }
    std::optional<FullScreenOverlay> FullScreen() const { return sdk.Overlay().fullScreen; }
};

}  // namespace skid::ads
