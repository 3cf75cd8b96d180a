/*
 * Supplies the text for the SDK's enumerations: one display name per format, and lists indexed by
 * enumeration value.
 */
#include "platform/ads_sdk/AdTypes.h"

namespace skid::ads {

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::AppOpen: return "App open";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    }
    // Covers a number cast to AdFormat that matches no enumerator.
    return "Advertisement";
}

// Order must follow AdFormat, so index 3 is "AppOpen", where FormatName gives "App open". The
// static list is built on the first call, and the returned reference stays valid afterwards.
const std::vector<std::string>& AdFormatNames() {
    static const std::vector<std::string> names{"Banner", "Interstitial", "Rewarded", "AppOpen", "RewardedInterstitial"};
    return names;
}

const std::vector<std::string>& AdPositionNames() {
    static const std::vector<std::string> names{"Top",        "Bottom",      "TopLeft", "TopRight",
                                                "BottomLeft", "BottomRight", "Center"};
    return names;
}

const std::vector<std::string>& ScreenOrientationNames() {
    static const std::vector<std::string> names{"Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight",
                                                "AutoRotation"};
    return names;
}

}  // namespace skid::ads
