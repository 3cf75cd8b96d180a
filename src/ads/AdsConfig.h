#pragma once
// The advertising and consent settings of the build, read from a config file
// (assets/config/ads.json): the five ad-unit identifiers, the banner anchor, the app-open
// orientation, the consent test devices, and how the simulated SDKs behave.
//
// Provided to the world as a service, its values replace what scene data gave the ad
// manager; without it the scene's values stand.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdTypes.h"
#include "platform/ads_sdk/AdsSdkSettings.h"
#include "platform/ads_sdk/LocalAdNetwork.h"
#include "platform/consent_sdk/ConsentSdkSettings.h"

namespace skid {

struct AdsConfig {
    std::string bannerID;                                                   // empty switches the banner off
    std::string interstitialID;                                             // empty switches it off
    std::string rewardedVideoID;                                            // empty switches it off
    std::string rewardedInterstitialID;                                     // empty switches it off
    std::string appOpenID;                                                  // empty switches it off
    ads::AdPosition bannerPozisyonu = ads::AdPosition::Top;
    ads::ScreenOrientation orientation = ads::ScreenOrientation::Portrait;  // passed with the app-open load
    std::vector<std::string> testDeviceHashedIds;                           // 8-4-4-4-12 hexadecimal texts
    ads::LocalAdNetworkSettings adNetwork;
    ads::AdsSdkSettings adsSdk;
    consent::ConsentSdkSettings consentSdk;

    // Every key is checked: an unknown key or a value of the wrong kind refuses the whole file,
    // with a message naming the file and the key; `config` is then left as it was.
    static bool Load(const std::filesystem::path& file, AdsConfig& config, std::string& error);
    static bool Parse(const std::string& fileName, const std::string& text, AdsConfig& config, std::string& error);
};

}  // namespace skid
