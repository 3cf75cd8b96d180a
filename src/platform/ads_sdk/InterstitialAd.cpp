/*
 * Passes a loaded advertisement to the runtime's full-screen slot and raises one event, on the
 * worker, when it is closed. A refused Show is silent.
 */
#include "platform/ads_sdk/InterstitialAd.h"

#include "platform/ads_sdk/AdsRuntime.h"

namespace skid::ads {

InterstitialAd::InterstitialAd(std::shared_ptr<AdsRuntime> runtime, std::string unitId)
    : Ad(std::move(runtime), AdFormat::Interstitial, std::move(unitId)) {}

void InterstitialAd::ClearHandlers() { OnAdClosed.Clear(); }

void InterstitialAd::LoadAd(const AdRequest& request) {
    StartLoad(request, [](const AdAnswer&) {});
}

void InterstitialAd::Show() {
    std::lock_guard lock(runtime_->mutex());
    if (destroyed_ || state_ != State::Loaded) return;
    auto self = Self<InterstitialAd>();
    Presentation presentation;
    presentation.look.format = AdFormat::Interstitial;
    presentation.look.unitId = unitId();
    presentation.closed = [self] { self->OnAdClosed.Raise(self, {}); };
    // The state changes only if the slot was free; otherwise the advertisement stays loaded and
    // Show can be tried again. With no opening callback, the worker just pauses the application.
    if (runtime_->Present(*this, std::move(presentation), {})) state_ = State::Shown;
}

}  // namespace skid::ads
