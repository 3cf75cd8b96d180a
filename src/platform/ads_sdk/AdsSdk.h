#pragma once
// The simulated advertising SDK: banners, interstitials, rewarded, app-open and rewarded
// interstitial advertisements, served by an ad network on this machine.
//
// Events and load completions arrive on the SDK's worker thread, as a real SDK delivers
// them; ExecuteInUpdate brings work back to the main thread. Full-screen advertisements
// pause the application while they are on screen and resume it once closed, after their
// closing event. The SDK takes part in the frame (it adds itself to the world's systems):
// each frame it publishes the world's real time to its worker, which is the only clock of
// latencies and countdowns.
//
//   ads::AdsSdk sdk(world, std::make_shared<ads::LocalAdNetwork>());
//   world.Provide(sdk);
//
// Destroy the SDK before the world it posts to.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads_sdk/AdNetwork.h"
#include "platform/ads_sdk/AdOverlay.h"
#include "platform/ads_sdk/AdRequest.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/ads_sdk/AdsSdkSettings.h"
#include "platform/ads_sdk/AppOpenAd.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/InterstitialAd.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/ads_sdk/RewardedInterstitialAd.h"
#include "platform/core/WorldSystem.h"

namespace skid {
class World;
}

namespace skid::ads {

class AdsRuntime;

class AdsSdk : public WorldSystem {
public:
    using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    using RewardedInterstitialLoaded =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error)>;

    AdsSdk(World& world, std::shared_ptr<AdNetwork> network, AdsSdkSettings settings = {});
    ~AdsSdk() override;
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    std::shared_ptr<BannerView> CreateBanner(std::string unitId, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unitId);
    std::shared_ptr<RewardedAd> CreateRewarded(std::string unitId);
    // One completion call on the worker, with the ad or with an error.
    void LoadAppOpenAd(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                       AppOpenLoaded completion);
    void LoadRewardedInterstitialAd(std::string unitId, const AdRequest& request, RewardedInterstitialLoaded completion);

    // Runs `action` on the main thread during the next frame update; any thread may call it.
    void ExecuteInUpdate(std::function<void()> action);

    // --- for the UI: what is on screen, and the close (or skip) button of a full-screen ad
    AdOverlay Overlay() const;
    // A full-screen advertisement is on screen; cheap enough for every frame.
    bool FullScreenShown() const;
    // False when no button is there to press.
    bool Close();

    // Waits until the worker has delivered everything due by the last published time.
    void Settle();
    void PollEvents(World& world) override;

private:
    World& world_;
    std::shared_ptr<AdsRuntime> runtime_;
};

}  // namespace skid::ads
