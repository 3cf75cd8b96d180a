#pragma once
// A full-screen advertisement that pays the viewer a reward when its countdown ends.

#include "platform/ads_sdk/Ad.h"
#include "platform/ads_sdk/AdEvent.h"

namespace skid::ads {

class RewardedAd : public Ad {
public:
    AdEvent<Reward> OnUserEarnedReward;
    AdEvent<EventArgs> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<EventArgs> OnAdOpening;
    AdEvent<AdError> OnAdFailedToShow;
    AdEvent<EventArgs> OnAdClosed;

    void LoadAd(const AdRequest& request);
    // Presents it when it is loaded; on an advertisement that is not loaded nothing happens.
    void Show();

private:
    friend class AdsSdk;
    RewardedAd(std::shared_ptr<AdsRuntime> runtime, std::string unitId);
    void ClearHandlers() override;
    void FailToShow(std::string message);  // with the runtime's mutex held
};

}  // namespace skid::ads
