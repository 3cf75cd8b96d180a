#pragma once
// The records that the simulated advertising SDK hands to the game: formats, anchors,
// sizes, errors, rewards and paid values.

#include <cstdint>
#include <string>
#include <vector>

namespace skid::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen, RewardedInterstitial };

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Screen orientation passed with an app-open load.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct AdSize {
    int width = 320;  // density-independent pixels
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Why a load or a show failed. Codes: 0 internal, 1 invalid request, 2 network, 3 no fill.
struct AdError {
    int code = 0;
    std::string message;
    friend bool operator==(const AdError&, const AdError&) = default;
};

// What a viewer earns by watching a rewarded advertisement.
struct Reward {
    std::string type;
    double amount = 0;
    friend bool operator==(const Reward&, const Reward&) = default;
};

// What one impression of an advertisement earned.
struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;  // in the currency's micro units
    friend bool operator==(const AdValue&, const AdValue&) = default;
};

// The record of an event that carries nothing beyond its sender.
struct EventArgs {};

const char* FormatName(AdFormat format);  // as a test advertisement names its kind
// The names of each enumeration's values, in value order, as settings and scene data write them.
const std::vector<std::string>& AdFormatNames();
const std::vector<std::string>& AdPositionNames();
const std::vector<std::string>& ScreenOrientationNames();

}  // namespace skid::ads
