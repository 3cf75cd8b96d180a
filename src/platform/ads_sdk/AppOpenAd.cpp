/*
 * Shows a loaded advertisement once through the runtime's full-screen slot and reports the outcome
 * as events on the worker. Show decides everything under the runtime's mutex, and its callbacks
 * hold a shared pointer to the advertisement, so it stays alive until they have run.
 */
#include "platform/ads_sdk/AppOpenAd.h"

#include "platform/ads_sdk/AdsRuntime.h"

namespace skid::ads {

AppOpenAd::AppOpenAd(std::shared_ptr<AdsRuntime> runtime, std::string unitId, ScreenOrientation orientation)
    : Ad(std::move(runtime), AdFormat::AppOpen, std::move(unitId)), orientation_(orientation) {}

void AppOpenAd::ClearHandlers() {
    OnAdDismissed.Clear();
    OnAdFailedToPresent.Clear();
    OnAdPresented.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdPaid.Clear();
}

void AppOpenAd::FailToPresent(std::string message) {
    runtime_->Schedule(0, [self = Self<AppOpenAd>(), message = std::move(message)] {
        self->OnAdFailedToPresent.Raise(self, AdError{0, message});
    });
}

void AppOpenAd::Show() {
    std::lock_guard lock(runtime_->mutex());
    // The on-screen test comes before the Shown test: an advertisement on screen is also in state
    // Shown, and a repeated call would otherwise raise a failure.
    if (destroyed_ || runtime_->OnScreen(*this)) return;
    if (state_ == State::Shown) return FailToPresent("The ad has already been shown.");
    if (state_ != State::Loaded) return FailToPresent("The ad is not loaded.");
    // Set before the failure test, so a failed presentation also uses the advertisement up: the
    // next Show reports that it was already shown.
    state_ = State::Shown;
    if (answer_.presentFails) return FailToPresent("The ad failed to present.");
    auto self = Self<AppOpenAd>();
    Presentation presentation;
    presentation.look.format = AdFormat::AppOpen;
    presentation.look.unitId = unitId();
    presentation.look.orientation = orientation_;
    presentation.closed = [self] { self->OnAdDismissed.Raise(self, {}); };
    auto opened = [self, paid = answer_.paidValue] {
        self->OnAdPresented.Raise(self, {});
        self->OnAdImpressionRecorded.Raise(self, {});
        self->OnAdPaid.Raise(self, paid);
    };
    if (!runtime_->Present(*this, std::move(presentation), std::move(opened))) {
        // The slot was refused, so the advertisement becomes loaded again and can be shown later.
        // The mutex is held throughout, so no other holder of it sees the state in between.
        state_ = State::Loaded;
        FailToPresent("Another full-screen advertisement is on screen.");
    }
}

}  // namespace skid::ads
