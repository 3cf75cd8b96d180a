/*
 * Stays registered with the runtime from construction to destruction, so the overlay can ask it
 * whether it is visible. Nothing is presented: visibility follows from the load state and the
 * shown flag.
 */
#include "platform/ads_sdk/BannerView.h"

#include "platform/ads_sdk/AdsRuntime.h"

namespace skid::ads {

BannerView::BannerView(std::shared_ptr<AdsRuntime> runtime, std::string unitId, AdSize size, AdPosition position)
    : Ad(std::move(runtime), AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {
    std::lock_guard lock(runtime_->mutex());
    runtime_->AddBanner(*this);
}

BannerView::~BannerView() {
    // The runtime keeps a plain pointer, which must go before the object does. The last reference
    // must therefore not be dropped by a thread already holding this mutex.
    std::lock_guard lock(runtime_->mutex());
    runtime_->RemoveBanner(*this);
}

void BannerView::LoadAd(const AdRequest& request) {
    StartLoad(request, [](const AdAnswer&) {});
}

void BannerView::Show() {
    std::lock_guard lock(runtime_->mutex());
    shown_ = true;
}

void BannerView::Hide() {
    std::lock_guard lock(runtime_->mutex());
    shown_ = false;
}

bool BannerView::IsOnScreen() const {
    std::lock_guard lock(runtime_->mutex());
    return OnScreen();
}

// Takes no lock, as the overlay calls it with the mutex held. Hiding leaves the load state alone,
// so a later Show needs no new load.
bool BannerView::OnScreen() const { return shown_ && !destroyed_ && state_ == State::Loaded; }

BannerOverlay BannerView::Look() const { return {unitId(), size_, position_}; }

}  // namespace skid::ads
