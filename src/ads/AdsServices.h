#pragma once
// The advertising and consent services of one run: the settings of the build, the local ad
// network and the two simulated SDKs, all provided to the world.
//
// Make it after the world and destroy it before: the SDKs post to the world's queue.

#include <filesystem>
#include <memory>

#include "ads/AdsConfig.h"

namespace skid {

class World;

namespace ads {
class AdsSdk;
}
namespace consent {
class ConsentSdk;
}

class AdsServices {
public:
    // A config file that cannot be read is logged and left out: the SDKs run on their
    // defaults and the ad manager keeps what scene data gave it. A relative consent storage
    // file lives in `dataFolder`; with no folder the player's choice stays in memory.
    AdsServices(World& world, const std::filesystem::path& configFile, const std::filesystem::path& dataFolder = {});
    ~AdsServices();
    AdsServices(const AdsServices&) = delete;
    AdsServices& operator=(const AdsServices&) = delete;

    ads::AdsSdk& adsSdk() const { return *adsSdk_; }
    consent::ConsentSdk& consentSdk() const { return *consentSdk_; }

private:
    AdsConfig config_;
    std::unique_ptr<ads::AdsSdk> adsSdk_;
    std::unique_ptr<consent::ConsentSdk> consentSdk_;
};

}  // namespace skid
