/*
 * Presents a loaded advertisement that may be skipped, and pays through the callback given to Show
 * instead of an event. A refused Show is silent and leaves the state as it was.
 */
#include "platform/ads_sdk/RewardedInterstitialAd.h"

#include "platform/ads_sdk/AdsRuntime.h"

namespace skid::ads {

RewardedInterstitialAd::RewardedInterstitialAd(std::shared_ptr<AdsRuntime> runtime, std::string unitId)
    : Ad(std::move(runtime), AdFormat::RewardedInterstitial, std::move(unitId)) {}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> userEarnedReward) {
    std::lock_guard lock(runtime_->mutex());
    if (destroyed_ || state_ != State::Loaded || answer_.presentFails) return;
    Presentation presentation;
    presentation.look.format = AdFormat::RewardedInterstitial;
    presentation.look.unitId = unitId();
    presentation.skippable = true;
    presentation.countdownEnded = [self = Self<RewardedInterstitialAd>(), reward = runtime_->settings().reward,
                                   step = std::move(userEarnedReward)] {
        // Checked when the task runs, since the advertisement may be destroyed while it waits in
        // the queue. The callback is held by this closure and is no event handler that could be
        // cleared.
        if (step && !self->IsDestroyed()) step(reward);
    };
    if (runtime_->Present(*this, std::move(presentation), {})) state_ = State::Shown;
}

}  // namespace skid::ads
