#pragma once
// A full-screen advertisement for the return to the application. It is loaded through
// AdsSdk::LoadAppOpenAd and can be shown once: a later show fails to present.

#include "platform/ads_sdk/Ad.h"
#include "platform/ads_sdk/AdEvent.h"

namespace skid::ads {

class AppOpenAd : public Ad {
public:
    AdEvent<EventArgs> OnAdDismissed;
    AdEvent<AdError> OnAdFailedToPresent;
    AdEvent<EventArgs> OnAdPresented;
    AdEvent<EventArgs> OnAdImpressionRecorded;
    AdEvent<AdValue> OnAdPaid;

    // Presents it; while it is on screen a further show does nothing.
    void Show();
    ScreenOrientation orientation() const { return orientation_; }

private:
    friend class AdsSdk;
    AppOpenAd(std::shared_ptr<AdsRuntime> runtime, std::string unitId, ScreenOrientation orientation);
    void ClearHandlers() override;
    void FailToPresent(std::string message);  // with the runtime's mutex held

    ScreenOrientation orientation_;
};

}  // namespace skid::ads
