#pragma once
// A full-screen advertisement shown between screens.

#include "platform/ads_sdk/Ad.h"
#include "platform/ads_sdk/AdEvent.h"

namespace skid::ads {

class InterstitialAd : public Ad {
public:
    AdEvent<EventArgs> OnAdClosed;  // the player closed it after it was shown

    void LoadAd(const AdRequest& request);
    // Presents it full screen when it is loaded; otherwise nothing happens.
    void Show();

private:
    friend class AdsSdk;
    InterstitialAd(std::shared_ptr<AdsRuntime> runtime, std::string unitId);
    void ClearHandlers() override;
};

}  // namespace skid::ads
