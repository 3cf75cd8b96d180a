// The ad and consent flows with the SDK workers running free: answers arrive whenever the
// workers get to them, in the middle of a frame or between frames, while a player presses
// the game's buttons and the overlays' at random. Under ThreadSanitizer, a handler that
// touches engine state from a worker shows as a data race.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "ads/AdManager.h"
#include "ads/ConsentManager.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/LocalAdNetwork.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60;

// Reads, every frame, what the SDKs' answers change, as the rest of the game would.
class Watcher : public Component {
public:
    AdManager* ads = nullptr;
    ConsentManager* consent = nullptr;
    std::size_t reads = 0;
    void Update() override {
        reads += (ads->appOpenAd != nullptr) + (ads->rewardedInterstitialAd != nullptr) + (ads->rewardedAd != nullptr) +
                 (ads->interstitialReklam != nullptr) + (consent->_consentForm != nullptr);
    }
};

// The garage's unlock: counts rewards, and where they ran.
class Rewarded : public Component {
public:
    std::thread::id mainThread = std::this_thread::get_id();
    int rewards = 0;
    int offMainThread = 0;
    void UnlockMat(const ads::Reward&) {
        ++rewards;
        if (std::this_thread::get_id() != mainThread) ++offMainThread;
    }
};

struct FreeRig {
    LogCapture log;
    World world;
    std::unique_ptr<ads::AdsSdk> adsSdk;
    std::unique_ptr<consent::ConsentSdk> consentSdk;

    explicit FreeRig(std::uint64_t seed) {
        ads::LocalAdNetworkSettings network;
        network.minLatency = 0;
        network.maxLatency = 0.15;
        network.fillRate = 0.8;
        network.seed = seed;
        ads::AdsSdkSettings settings;
        settings.countdownSeconds = 0.2;
        adsSdk = std::make_unique<ads::AdsSdk>(world, std::make_shared<ads::LocalAdNetwork>(network), settings);
        consent::ConsentSdkSettings player;
        player.playerInEea = true;
        player.latency = 0.02;
        consentSdk = std::make_unique<consent::ConsentSdk>(world, player);
        world.Provide(*adsSdk);
        world.Provide(*consentSdk);
    }
    ~FreeRig() {
        consentSdk.reset();
        adsSdk.reset();
    }
};

AdManager& AddAdManager(World& world) {
    auto object = std::make_unique<SceneObject>("Ads");
    AdManager& manager = object->AddComponent<AdManager>();
    manager.bannerID = "free/banner";
    manager.interstitialID = "free/interstitial";
    manager.rewardedVideoID = "free/rewarded";
    manager.rewardedInterstitialID = "free/rewarded-interstitial";
    manager.appOpenID = "free/app-open";
    world.Adopt(std::move(object));
    return manager;
}

TEST(FreeRunningSdks, AdsAndConsentAnswerAtAnyMomentWhileFramesRun) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        FreeRig rig(seed);
        AdManager& ads = AddAdManager(rig.world);
        ConsentManager& consent = rig.world.CreateObject("Consent").AddComponent<ConsentManager>();
        Watcher& watcher = rig.world.CreateObject("Watcher").AddComponent<Watcher>();
        watcher.ads = &ads;
        watcher.consent = &consent;
        Rewarded& unlock = rig.world.CreateObject("Unlock").AddComponent<Rewarded>();
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        auto chance = [&](int inHundred) { return static_cast<int>(random() % 100) < inHundred; };

        for (int frame = 0; frame < 900; ++frame) {
            // The frame's work takes a varying while, so answers land anywhere in it.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
            rig.world.Frame(kStep);
            if (rig.consentSdk->FormShown() && chance(10)) {
                if (chance(50))
                    rig.consentSdk->Dismiss();
                else
                    rig.consentSdk->Choose(chance(50) ? consent::ConsentChoice::Consent : consent::ConsentChoice::Refuse);
            }
            const auto shown = rig.adsSdk->Overlay().fullScreen;
            if (shown && (shown->closeButton ? chance(20) : chance(2))) rig.adsSdk->Close();  // now and then a skip
            if (rig.adsSdk->FullScreenShown() || !chance(5)) continue;
            switch (random() % 6) {
                case 0: AdManager::InsterstitialGoster(); break;
                case 1: ads.RewardedReklamGoster({unlock, &Rewarded::UnlockMat}); break;
                case 2: ads.ShowRewardedInterstitialAd(); break;
                case 3: rig.world.SetApplicationPaused(true), rig.world.SetApplicationPaused(false); break;
                case 4: consent.ChangeChoice(); break;
                case 5: AdManager::BannerGoster(); break;
            }
        }
        EXPECT_GT(watcher.reads, 0u);
        EXPECT_GT(unlock.rewards, 0) << "some rewarded ad paid out";
        EXPECT_EQ(unlock.offMainThread, 0);
        EXPECT_GT(rig.log.CountOf("LoadConsentForm"), 1u);
        EXPECT_GT(rig.log.CountOf("HandleRewardedAdLoaded event received"), 1u);
    }
}

}  // namespace
}  // namespace skid
