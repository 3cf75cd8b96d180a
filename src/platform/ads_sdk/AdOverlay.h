#pragma once
// What the simulated SDK has on screen, for the renderer to draw: the visible banners at
// their anchors and at most one full-screen test advertisement.
//
// A full-screen advertisement is clearly marked as a test: its title, its format, a
// countdown, then a close button. Rewarded kinds also offer a skip button during the
// countdown, which closes them without the reward. The UI presses either through
// AdsSdk::Close().

#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdTypes.h"

namespace skid::ads {

struct BannerOverlay {
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
};

struct FullScreenOverlay {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::string title = "Test Ad";
    ScreenOrientation orientation = ScreenOrientation::Portrait;  // as the app-open load asked
    double countdown = 0;      // seconds before the close button appears
    bool closeButton = false;  // the countdown has ended
    bool skipButton = false;   // rewarded kinds during the countdown: closes without the reward
};

struct AdOverlay {
    std::vector<BannerOverlay> banners;
    std::optional<FullScreenOverlay> fullScreen;
};

// A rectangle in screen pixels, from the top-left corner.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a banner of that size sits at its anchor on a screen of that size.
ScreenRect BannerRect(AdPosition position, AdSize size, int screenWidth, int screenHeight);

}  // namespace skid::ads
