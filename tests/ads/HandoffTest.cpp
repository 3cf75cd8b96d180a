// Where the SDKs' answers do their work. The SDKs call back on their worker threads; each
// handler must hand its engine work to the main thread's queue. With the workers settled at
// the start of each frame, work done in the worker's call lands before the frame's updates,
// and work handed over lands after them, when the queue runs: a probe's update tells which.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AdsRig.h"
#include "ads/ConsentManager.h"
#include "platform/consent_sdk/ConsentSdk.h"

namespace skid {
namespace {

using ads::AdAnswer;
using ads::AdFormat;

// What the measure read during the frame's updates.
class Probe : public Component {
public:
    std::function<std::size_t()> measure;
    std::size_t seen = 0;
    void Update() override {
        if (measure) seen = measure();
    }
};

struct HandoffRig : AdsRig {
    std::unique_ptr<consent::ConsentSdk> consentSdk;
    Probe* probe = nullptr;

    HandoffRig() {
        consent::ConsentSdkSettings settings;
        settings.playerInEea = true;
        settings.latency = kStep;
        settings.settleEachFrame = true;
        consentSdk = std::make_unique<consent::ConsentSdk>(world, settings);
        world.Provide(*consentSdk);
        probe = &world.CreateObject("Probe").AddComponent<Probe>();
    }
    ~HandoffRig() { consentSdk.reset(); }  // before the world it posts to
    ConsentManager& AddConsent() { return world.CreateObject("Consent").AddComponent<ConsentManager>(); }
};

struct Handler {
    const char* name;
    // Brings the rig to the moment before the handler's answer and says what its work changes.
    std::function<std::function<std::size_t()>(HandoffRig&)> arrange;
};

std::size_t Count(bool present) { return present ? 1 : 0; }

const Handler kHandlers[] = {
    {"consent update completion",
     [](HandoffRig& rig) {
         rig.AddConsent();
         return [&rig] { return rig.log.CountOf("LoadConsentForm"); };
     }},
    {"consent form load completion",
     [](HandoffRig& rig) {
         ConsentManager& manager = rig.AddConsent();
         rig.Frames(2);  // updated; the load is asked
         return [&manager] { return Count(manager._consentForm != nullptr); };
     }},
    {"consent form close completion",
     [](HandoffRig& rig) {
         rig.AddConsent();
         rig.RunFor(0.2);
         EXPECT_TRUE(rig.consentSdk->Choose(consent::ConsentChoice::Consent));
         return [&rig] { return rig.log.CountOf("LoadConsentForm"); };
     }},
    {"consent choice asked again",
     [](HandoffRig& rig) {
         ConsentManager& manager = rig.AddConsent();
         rig.RunFor(0.2);
         EXPECT_TRUE(rig.consentSdk->Choose(consent::ConsentChoice::Consent));
         rig.RunFor(0.2);
         manager.ChangeChoice();
         return [&rig] { return Count(rig.consentSdk->FormShown()); };
     }},
    {"app-open load completion",
     [](HandoffRig& rig) {
         AdManager& manager = rig.AddManager({AdFormat::AppOpen});
         return [&manager] { return Count(manager.appOpenAd != nullptr); };
     }},
    {"rewarded interstitial load completion",
     [](HandoffRig& rig) {
         AdManager& manager = rig.AddManager({AdFormat::RewardedInterstitial});
         return [&manager] { return Count(manager.rewardedInterstitialAd != nullptr); };
     }},
    {"rewarded interstitial reward step",
     [](HandoffRig& rig) {
         AdManager& manager = rig.AddManager({AdFormat::RewardedInterstitial});
         rig.Frames(3);
         manager.ShowRewardedInterstitialAd();
         rig.RunFor(AdsRig::kCountdown - 2 * AdsRig::kStep);
         return [&rig] { return rig.network->RequestCount(AdFormat::RewardedInterstitial); };
     }},
    {"interstitial closed",
     [](HandoffRig& rig) {
         rig.AddManager({AdFormat::Interstitial});
         rig.Frames(3);
         AdManager::InsterstitialGoster();
         rig.PastCountdown();
         EXPECT_TRUE(rig.sdk.Close());
         return [&rig] { return rig.network->RequestCount(AdFormat::Interstitial); };
     }},
    {"rewarded reward",
     [](HandoffRig& rig) {
         AdManager& manager = rig.AddManager({AdFormat::Rewarded});
         rig.Frames(3);
         manager.RewardedReklamGoster({});
         rig.RunFor(AdsRig::kCountdown - 2 * AdsRig::kStep);
         return [&rig] { return rig.network->RequestCount(AdFormat::Rewarded); };
     }},
};

TEST(SdkHandoff, EveryHandlerDoesItsEngineWorkInTheMainThreadsQueue) {
    for (const Handler& h : kHandlers) {
        SCOPED_TRACE(h.name);
        HandoffRig rig;
        const std::function<std::size_t()> measure = h.arrange(rig);
        const std::size_t before = measure();
        rig.probe->measure = measure;
        bool changed = false;
        for (int frame = 0; frame < 120 && !changed; ++frame) {
            rig.world.Frame(AdsRig::kStep);
            changed = measure() != before;
        }
        ASSERT_TRUE(changed) << "the answer never did its work";
        EXPECT_EQ(rig.probe->seen, before) << "the work was done in the SDK's call, before the frame's updates";
    }
}

}  // namespace
}  // namespace skid
