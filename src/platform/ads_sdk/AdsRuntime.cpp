/*
 * Keeps the single full-screen slot and the banner list under one mutex, and hands callbacks to
 * the worker thread. Advertisements call Present and TakeDown with the mutex already held;
 * Advance, Close, Overlay and Shutdown lock it themselves and would deadlock if called that way. A
 * presentation enters through Present, Advance ends its countdown once, and Close or TakeDown
 * removes it. Pause and resume travel from the worker to the main-thread queue, so they keep the
 * order of the events around them.
 */
#include "platform/ads_sdk/AdsRuntime.h"

#include <algorithm>

#include "platform/ads_sdk/BannerView.h"
#include "platform/core/World.h"

namespace skid::ads {
namespace {
constexpr double kTimeSlack = 1e-9;  // as the worker's clock
}  // namespace

AdsRuntime::AdsRuntime(World& world, std::shared_ptr<AdNetwork> network, AdsSdkSettings settings)
    : world_(world), network_(std::move(network)), settings_(std::move(settings)),
      worker_(std::make_unique<SdkWorker>()) {}

AdsRuntime::~AdsRuntime() { Shutdown(); }

AdAnswer AdsRuntime::Ask(const AdQuery& query) { return network_->Answer(query); }

void AdsRuntime::Schedule(double delay, std::function<void()> task) {
    if (worker_) worker_->Schedule(delay, std::move(task));
}

void AdsRuntime::SetPaused(bool paused) {
    // Captures the world and not this, so a post still queued after the runtime is gone touches
    // only the world.
    world_.mainThreadQueue().Post([&world = world_, paused] { world.SetApplicationPaused(paused); });
}

bool AdsRuntime::Present(const Ad& owner, Presentation presentation, std::function<void()> opened) {
    if (presentation_ || !worker_) return false;
    presenter_ = &owner;
    presentation_ = std::move(presentation);
    shownAt_ = worker_->now();
    countdownOver_ = false;
    // Even with no delay this goes through the worker: the caller holds the mutex, which is not
    // recursive, so a handler run here that called back into an advertisement would deadlock.
    Schedule(0, [this, opened = std::move(opened)] {
        if (opened) opened();
        SetPaused(true);
    });
    return true;
}

bool AdsRuntime::OnScreen(const Ad& owner) const { return presentation_ && presenter_ == &owner; }

void AdsRuntime::TakeDown(const Ad& owner) {
    // An advertisement that is not the presenter changes nothing, so it cannot take down another
    // one's presentation or resume the application under it.
    if (!OnScreen(owner)) return;
    presentation_.reset();
    presenter_ = nullptr;
    // Through the worker, so that it follows the pause of the opening.
    Schedule(0, [this] { SetPaused(false); });
}

void AdsRuntime::AddBanner(const BannerView& banner) { banners_.push_back(&banner); }

void AdsRuntime::RemoveBanner(const BannerView& banner) {
    banners_.erase(std::remove(banners_.begin(), banners_.end(), &banner), banners_.end());
}

void AdsRuntime::Advance(double now) {
    if (!worker_) return;
    worker_->AdvanceTo(now);
    std::lock_guard lock(mutex_);
    // Shown at 2.0 with a 5 s countdown, it ends once now reaches 7.0; the slack also accepts a
    // sum of frame steps such as 6.9999999999. The flag makes countdownEnded run at most once per
    // presentation.
    if (!presentation_ || countdownOver_ || now + kTimeSlack < shownAt_ + settings_.countdownSeconds) return;
    countdownOver_ = true;
    if (presentation_->countdownEnded) Schedule(0, presentation_->countdownEnded);
}

void AdsRuntime::Settle() {
    if (worker_) worker_->Settle();
}

bool AdsRuntime::Close() {
    std::lock_guard lock(mutex_);
    // A skip before the end discards countdownEnded along with the presentation, so no reward is
    // paid.
    if (!presentation_ || (!countdownOver_ && !presentation_->skippable)) return false;
    // Taken out first, because the reset below destroys the presentation and its callbacks.
    std::function<void()> closed = std::move(presentation_->closed);
    presentation_.reset();
    presenter_ = nullptr;
    Schedule(0, [this, closed = std::move(closed)] {
        if (closed) closed();
        SetPaused(false);
    });
    return true;
}

bool AdsRuntime::FullScreenShown() const {
    std::lock_guard lock(mutex_);
    return presentation_.has_value();
}

AdOverlay AdsRuntime::Overlay() const {
    std::lock_guard lock(mutex_);
    AdOverlay overlay;
    for (const BannerView* banner : banners_)
        if (banner->OnScreen()) overlay.banners.push_back(banner->Look());
    if (presentation_ && worker_) {
        FullScreenOverlay look = presentation_->look;
        // Shown at 2.0 with 5 s and the clock at 4.0, 3 s are left; below, a clock already past
        // the end gives 0 rather than a negative number.
        const double left = shownAt_ + settings_.countdownSeconds - worker_->now();
        look.countdown = countdownOver_ ? 0 : std::max(left, 0.0);
        look.closeButton = countdownOver_;
        look.skipButton = presentation_->skippable && !countdownOver_;
        overlay.fullScreen = look;
    }
    return overlay;
}

void AdsRuntime::Shutdown() {
    std::unique_ptr<SdkWorker> worker;
    {
        std::lock_guard lock(mutex_);
        // From here on other calls find no worker and do nothing, and a second Shutdown, as from
        // the destructor, is harmless.
        worker = std::move(worker_);
        // The callbacks hold the advertisement, which in turn holds this runtime; dropping them
        // breaks that cycle.
        presentation_.reset();
        presenter_ = nullptr;
    }
    worker.reset();  // outside the lock: a running task may be waiting for it
}

}  // namespace skid::ads
