/*
 * Raises load, opening, reward, closing and failure events around one full-screen presentation.
 * The reward is queued when the runtime's countdown ends and so comes before the closing event; a
 * viewer who skips earlier gets only the closing event. Show works under the runtime's mutex,
 * while the events run later on the worker.
 */
#include "platform/ads_sdk/RewardedAd.h"

#include "platform/ads_sdk/AdsRuntime.h"

namespace skid::ads {

RewardedAd::RewardedAd(std::shared_ptr<AdsRuntime> runtime, std::string unitId)
    : Ad(std::move(runtime), AdFormat::Rewarded, std::move(unitId)) {}

void RewardedAd::ClearHandlers() {
    OnUserEarnedReward.Clear();
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdOpening.Clear();
    OnAdFailedToShow.Clear();
    OnAdClosed.Clear();
}

void RewardedAd::LoadAd(const AdRequest& request) {
    StartLoad(request, [this](const AdAnswer& answer) {
        auto self = Self<RewardedAd>();
        if (answer.filled)
            OnAdLoaded.Raise(self, {});
        else
            OnAdFailedToLoad.Raise(self, answer.error);
    });
}

void RewardedAd::FailToShow(std::string message) {
    // The captured shared pointer keeps the advertisement alive until the event has been raised.
    runtime_->Schedule(0, [self = Self<RewardedAd>(), message = std::move(message)] {
        self->OnAdFailedToShow.Raise(self, AdError{0, message});
    });
}

void RewardedAd::Show() {
    std::lock_guard lock(runtime_->mutex());
    if (destroyed_ || state_ != State::Loaded) return;
    if (answer_.presentFails) {
        // A failed presentation uses the advertisement up: a further Show does nothing until the
        // state is Loaded again.
        state_ = State::Shown;
        FailToShow("The ad failed to show.");
        return;
    }
    auto self = Self<RewardedAd>();
    Presentation presentation;
    presentation.look.format = AdFormat::Rewarded;
    presentation.look.unitId = unitId();
    presentation.skippable = true;
    presentation.countdownEnded = [self, reward = runtime_->settings().reward] {
        self->OnUserEarnedReward.Raise(self, reward);
    };
    presentation.closed = [self] { self->OnAdClosed.Raise(self, {}); };
    auto opened = [self] { self->OnAdOpening.Raise(self, {}); };
    if (!runtime_->Present(*this, std::move(presentation), std::move(opened))) {
        // Unlike the failure above, a busy slot leaves the state Loaded, so the same advertisement
        // can be shown once the other is gone.
        FailToShow("Another full-screen advertisement is on screen.");
        return;
    }
    // Still under the mutex, so an opening handler that calls Show waits here and then finds the
    // advertisement already shown.
    state_ = State::Shown;
}

}  // namespace skid::ads
