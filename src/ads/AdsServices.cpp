/*
 * Builds both simulated SDKs from one config and provides them to the world. The storage path is
 * settled first, because the consent SDK is constructed from it.
 */
#include "ads/AdsServices.h"

#include <string>

#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/LocalAdNetwork.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {

AdsServices::AdsServices(World& world, const std::filesystem::path& configFile,
                         const std::filesystem::path& dataFolder) {
    std::string error;
    const bool configured = AdsConfig::Load(configFile, config_, error);
    if (!configured) Log::Error(error + "; advertising runs on the ad manager's scene values");
    std::filesystem::path& storage = config_.consentSdk.storageFile;
    // "consent.json" with the folder "save" becomes "save/consent.json"; an absolute path is kept.
    // An empty path counts as relative and stays empty, rather than turning into the folder
    // itself.
    if (storage.is_relative()) storage = dataFolder.empty() || storage.empty() ? std::filesystem::path() : dataFolder / storage;
    adsSdk_ = std::make_unique<ads::AdsSdk>(world, std::make_shared<ads::LocalAdNetwork>(config_.adNetwork),
                                            config_.adsSdk);
    consentSdk_ = std::make_unique<consent::ConsentSdk>(world, config_.consentSdk);
    world.Provide(*adsSdk_);
    world.Provide(*consentSdk_);
    if (configured) world.Provide(config_);
}

// Defined here because the unique_ptr members need the complete SDK types to destroy them.
AdsServices::~AdsServices() = default;

}  // namespace skid
