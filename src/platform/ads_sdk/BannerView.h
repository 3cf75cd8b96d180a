#pragma once
// A banner: a strip at one of seven anchors that shows once loaded unless hidden. Show and
// Hide may be called at any time, also while it loads.

#include "platform/ads_sdk/Ad.h"
#include "platform/ads_sdk/AdOverlay.h"

namespace skid::ads {

class BannerView : public Ad {
public:
    ~BannerView() override;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    // Loaded, not hidden and not destroyed.
    bool IsOnScreen() const;

private:
    friend class AdsSdk;
    friend class AdsRuntime;
    BannerView(std::shared_ptr<AdsRuntime> runtime, std::string unitId, AdSize size, AdPosition position);
    // With the runtime's mutex held.
    bool OnScreen() const;
    BannerOverlay Look() const;

    AdSize size_;
    AdPosition position_;
    bool shown_ = true;  // guarded by the runtime's mutex
};

}  // namespace skid::ads
