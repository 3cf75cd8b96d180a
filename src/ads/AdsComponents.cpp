/*
 * Binds two component types to the names under which data sets their fields and calls their
 * operations. Both enum fields are registered with a list of names, so their values can be given
 * as text. The strings are lookup keys: data written with an old name stops matching once one is
 * renamed.
 */
#include "ads/AdsComponents.h"

#include "ads/AdManager.h"
#include "ads/ConsentManager.h"
#include "platform/data/ComponentRegistry.h"

namespace skid {

void RegisterAdsComponents(ComponentRegistry& registry) {
    registry.Register<AdManager>("AdManager")
        .Field("bannerID", &AdManager::bannerID)
        .Field("interstitialID", &AdManager::interstitialID)
        .Field("rewardedVideoID", &AdManager::rewardedVideoID)
        .Field("rewardedInterstitialID", &AdManager::rewardedInterstitialID)
        .Field("appOpenID", &AdManager::appOpenID)
        .Field("bannerPozisyonu", &AdManager::bannerPozisyonu, ads::AdPositionNames())
        .Field("orientation", &AdManager::orientation, ads::ScreenOrientationNames())
        .Op("ShowRewardedInterstitialAd", &AdManager::ShowRewardedInterstitialAd)
        .Op("ShowAppOpenAd", &AdManager::ShowAppOpenAd);
    registry.Register<ConsentManager>("ConsentManager").Op("ChangeChoice", &ConsentManager::ChangeChoice);
}

}  // namespace skid
