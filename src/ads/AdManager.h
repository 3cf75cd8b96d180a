#pragma once
// The game's one owner of advertisements: a banner, an interstitial, a rewarded ad, an
// app-open ad and a rewarded interstitial. It requests them all when the game starts,
// requests fresh ones at fixed moments, and offers the entry points that the rest of the
// game calls to show them.
//
// The first manager created survives every scene load; a manager that a later scene brings
// removes itself. The SDK calls back on its own thread: every handler hands its work to the
// main thread through the SDK's main-thread queue, except the app-open flag writes, which
// happen at once. The world must provide the ads::AdsSdk service.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdsSdk.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

struct AdsConfig;

class AdManager : public Component {
public:
    // The reward callback: methods bound to their targets, called in the order of binding with
    // the SDK's reward record. A target removed since it was bound is skipped.
    class RewardedVideoOdul {
    public:
        RewardedVideoOdul() = default;
        template <class T>
        RewardedVideoOdul(T& target, void (T::*method)(const ads::Reward&)) {
            Add(target, method);
        }
        template <class T>
        void Add(T& target, void (T::*method)(const ads::Reward&)) {
            calls_.push_back([target = Ref<T>(&target), method](const ads::Reward& reward) {
                if (T* t = target.get()) (t->*method)(reward);
            });
        }
        RewardedVideoOdul& operator+=(const RewardedVideoOdul& other);
        void operator()(const ads::Reward& reward) const;
        explicit operator bool() const { return !calls_.empty(); }

    private:
        std::vector<std::function<void(const ads::Reward&)>> calls_;
    };

    static Ref<AdManager> instance;  // the live manager; empty until the first manager is created

    std::string bannerID;                                                   // empty switches the banner off
    std::string interstitialID;                                             // empty switches it off
    std::string rewardedVideoID;                                            // empty switches it off
    std::string rewardedInterstitialID;                                     // empty switches it off
    std::string appOpenID;                                                  // empty switches it off
    ads::AdPosition bannerPozisyonu = ads::AdPosition::Top;
    ads::ScreenOrientation orientation = ads::ScreenOrientation::Portrait;  // passed with the app-open load

    std::shared_ptr<ads::BannerView> bannerReklam;
    std::shared_ptr<ads::InterstitialAd> interstitialReklam;
    std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd;  // the last one loaded
    std::shared_ptr<ads::RewardedAd> rewardedAd;
    std::shared_ptr<ads::AppOpenAd> appOpenAd;  // loaded and not used yet
    // Real seconds since start: until then a show request starts no new interstitial load.
    float interstitialIstekTimeoutZamani = 0;
    // From the app-open ad's presented event to its dismissal or failure; the SDK's thread writes
    // it, and its handlers share it so that one firing late never reaches a removed manager.
    std::shared_ptr<std::atomic<bool>> isShowingAppOpenAd = std::make_shared<std::atomic<bool>>(false);
    RoutineHandle interstitialGosterRoutine;  // the interstitial wait last started
    RewardedVideoOdul odulDelegate;           // the callback of the last rewarded show request
    // Real seconds before the next rewarded reload after a failed load or a close without reward;
    // doubles with each such reload up to the limit, back to the first step once an ad loads.
    static constexpr float kRewardedRetryFirst = 1;
    static constexpr float kRewardedRetryLimit = 60;
    float rewardedRetryDelay = kRewardedRetryFirst;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // --- entry points; the static ones act on the live manager and do nothing without one
    static void BannerGoster();
    static void BannerGizle();
    static bool InterstitialHazirMi();
    static bool RewardedReklamHazirMi();
    static void InterstitialReklamAl();
    static void InsterstitialGoster();
    void RewardedReklamGoster(RewardedVideoOdul odulFonksiyonu);
    void ShowRewardedInterstitialAd();
    void ShowAppOpenAd();

    // --- one load per format; each does nothing while its identifier is empty
    void BannerReklamYukle();
    void InterstitialReklamYukle();
    void RewardedReklamYukle();
    void AppOpenReklamYukle();
    void rewardedInterstitialAdYukle();
    static ads::AdRequest CreateAdRequest();

private:
    static AdManager* Live() { return instance.get(); }
    ads::AdsSdk& sdk() const;
    double RealNow() const;
    void ApplyConfig(const AdsConfig& config);
    Routine WaitForInterstitial();
    void ReloadRewardedLater(const ads::Ad& sender);
    Routine ReloadRewarded(float delay);
    void BindAppOpenHandlers(ads::AppOpenAd& ad);
    void DestroyAppOpenAd();
    // An SDK handler that runs `handler` on the main thread while this manager exists.
    template <class Args>
    typename ads::AdEvent<Args>::Handler OnMainThread(void (AdManager::*handler)(const ads::Ad&, const Args&));

    void InterstitialDelegate(const ads::Ad& sender, const ads::EventArgs& args);
    void RewardedVideoOdullendir(const ads::Ad& sender, const ads::Reward& reward);
    void HandleRewardedAdLoaded(const ads::Ad& sender, const ads::EventArgs& args);
    void HandleRewardedAdFailedToLoad(const ads::Ad& sender, const ads::AdError& error);
    void HandleRewardedAdOpening(const ads::Ad& sender, const ads::EventArgs& args);
    void HandleRewardedAdFailedToShow(const ads::Ad& sender, const ads::AdError& error);
    void HandleRewardedAdClosed(const ads::Ad& sender, const ads::EventArgs& args);
    void OnAdLoaded(const ads::Ad& sender, const ads::EventArgs& args);
    void OnAdFailedToLoad(const ads::Ad& sender, const ads::AdError& error);
    void adLoadCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad, const std::optional<ads::AdError>& error);
    void userEarnedRewardCallback(const ads::Reward& reward);
};

}  // namespace skid
