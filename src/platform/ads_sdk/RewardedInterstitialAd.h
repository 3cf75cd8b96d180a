#pragma once
// A full-screen advertisement between screens that also pays a reward. It is loaded through
// AdsSdk::LoadRewardedInterstitialAd.

#include <functional>

#include "platform/ads_sdk/Ad.h"

namespace skid::ads {

class RewardedInterstitialAd : public Ad {
public:
    // Presents it when it is loaded; `userEarnedReward` runs on the SDK's worker when the
    // countdown ends.
    void Show(std::function<void(const Reward&)> userEarnedReward);

private:
    friend class AdsSdk;
    RewardedInterstitialAd(std::shared_ptr<AdsRuntime> runtime, std::string unitId);
};

}  // namespace skid::ads
