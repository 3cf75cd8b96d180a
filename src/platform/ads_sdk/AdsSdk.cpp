/*
 * Creates advertisements bound to one shared runtime and drives that runtime from the world's
 * frame. PollEvents passes on the real time, which lets the worker run what has come due, and the
 * UI calls are forwarded to the same runtime. Advertisements may outlive this object, so its
 * destructor shuts the runtime down explicitly.
 */
#include "platform/ads_sdk/AdsSdk.h"

#include "platform/ads_sdk/AdsRuntime.h"
#include "platform/core/World.h"

namespace skid::ads {

AdsSdk::AdsSdk(World& world, std::shared_ptr<AdNetwork> network, AdsSdkSettings settings)
    : world_(world), runtime_(std::make_shared<AdsRuntime>(world, std::move(network), std::move(settings))) {
    runtime_->Advance(world_.time().realtimeSinceStartup);  // latencies count from now, not from the start
    world_.AddSystem(*this);
}

AdsSdk::~AdsSdk() {
    world_.RemoveSystem(*this);
    // Dropping runtime_ alone would not stop the worker while a kept advertisement still shares
    // the runtime.
    runtime_->Shutdown();
}

std::shared_ptr<BannerView> AdsSdk::CreateBanner(std::string unitId, AdSize size, AdPosition position) {
    // Plain new, because the constructor is private and open to this class as a friend;
    // std::make_shared could not reach it.
    return std::shared_ptr<BannerView>(new BannerView(runtime_, std::move(unitId), size, position));
}

std::shared_ptr<InterstitialAd> AdsSdk::CreateInterstitial(std::string unitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(runtime_, std::move(unitId)));
}

std::shared_ptr<RewardedAd> AdsSdk::CreateRewarded(std::string unitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(runtime_, std::move(unitId)));
}

void AdsSdk::LoadAppOpenAd(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                           AppOpenLoaded completion) {
    std::shared_ptr<AppOpenAd> ad(new AppOpenAd(runtime_, std::move(unitId), orientation));
    // The callback shares ownership of the advertisement while it loads, since the caller gets no
    // pointer before the completion. The completion receives either the advertisement without an
    // error, or null with the network's error.
    ad->StartLoad(request, [ad, completion = std::move(completion)](const AdAnswer& answer) {
        if (answer.filled)
            completion(ad, std::nullopt);
        else
            completion(nullptr, answer.error);
    });
}

void AdsSdk::LoadRewardedInterstitialAd(std::string unitId, const AdRequest& request,
                                        RewardedInterstitialLoaded completion) {
    std::shared_ptr<RewardedInterstitialAd> ad(new RewardedInterstitialAd(runtime_, std::move(unitId)));
    ad->StartLoad(request, [ad, completion = std::move(completion)](const AdAnswer& answer) {
        if (answer.filled)
            completion(ad, std::nullopt);
        else
            completion(nullptr, answer.error);
    });
}

void AdsSdk::ExecuteInUpdate(std::function<void()> action) { world_.mainThreadQueue().Post(std::move(action)); }

AdOverlay AdsSdk::Overlay() const { return runtime_->Overlay(); }

bool AdsSdk::FullScreenShown() const { return runtime_->FullScreenShown(); }

bool AdsSdk::Close() { return runtime_->Close(); }

void AdsSdk::Settle() { runtime_->Settle(); }

void AdsSdk::PollEvents(World& world) {
    runtime_->Advance(world.time().realtimeSinceStartup);
    // Must follow Advance, which sets what is due. Without this wait the worker delivers in
    // parallel with the rest of the frame, so the moment of delivery can vary between runs.
    if (runtime_->settings().settleEachFrame) runtime_->Settle();
}

}  // namespace skid::ads
