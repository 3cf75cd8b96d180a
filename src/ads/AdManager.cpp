/*
 * Loads, shows and reloads the five ad formats on behalf of one live AdManager. Awake takes the
 * identifiers from the configuration and settles which manager lives, then Start requests each
 * format. SDK callbacks are queued with ExecuteInUpdate and look the manager up through a Ref when
 * they run, so the ad fields change on the main thread and a removed manager is skipped. Closing
 * an interstitial or earning a reward starts the next load, a rewarded ad that fails is retried
 * after a growing delay, and an interstitial that is not ready can be waited for in a routine.
 */
#include "ads/AdManager.h"

#include <algorithm>

#include "ads/AdsConfig.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {
namespace {
constexpr float kInterstitialRequestWindow = 10;  // real seconds in which a show request starts no new load
constexpr double kInterstitialWait = 2.5;         // real seconds a show request waits for the load

ads::AdRequest PlainRequest() { return ads::AdRequest::Builder().Build(); }

// "{0} (currency: {1}, value: {2}" filled in; the bracket stays open: the line is matched letter for letter.
std::string PaidEventText(const ads::AdValue& value) {
    return std::string("AppOpenAd received a paid event.") + " (currency: " + value.currencyCode +
           ", value: " + std::to_string(value.value);
}
}  // namespace

Ref<AdManager> AdManager::instance;

// ---------------------------------------------------------------- the reward callback

AdManager::RewardedVideoOdul& AdManager::RewardedVideoOdul::operator+=(const RewardedVideoOdul& other) {
    // Appended calls run after those already bound, and nothing is filtered out, so a method bound
    // in both callbacks runs twice.
    calls_.insert(calls_.end(), other.calls_.begin(), other.calls_.end());
    return *this;
}

void AdManager::RewardedVideoOdul::operator()(const ads::Reward& reward) const {
    // A copy: a bound method may replace the callback that is running.
    const auto calls = calls_;
    for (const auto& call : calls) call(reward);
}

// ---------------------------------------------------------------- lifecycle

void AdManager::Awake() {
    // The configuration must be applied here, because Start already reads the identifiers to
    // request the ads. Without the service the fields keep the values they had.
    if (const AdsConfig* config = world().TryService<AdsConfig>()) ApplyConfig(*config);
    // An empty reference means there is no manager yet or the earlier one is gone, and in both
    // cases this one takes over. Otherwise a second manager removes its whole object, not just
    // this component.
    if (!Live()) {
        instance = this;
        world().DontDestroyOnLoad(object());
    } else if (Live() != this) {
        world().Destroy(object());
    }
}

void AdManager::ApplyConfig(const AdsConfig& config) {
    bannerID = config.bannerID;
    interstitialID = config.interstitialID;
    rewardedVideoID = config.rewardedVideoID;
    rewardedInterstitialID = config.rewardedInterstitialID;
    appOpenID = config.appOpenID;
    bannerPozisyonu = config.bannerPozisyonu;
    orientation = config.orientation;
}

void AdManager::Start() {
    // A manager that lost in Awake must not request ads of its own, should Start still reach it.
    if (Live() != this) return;
    BannerReklamYukle();
    InterstitialReklamYukle();
    RewardedReklamYukle();
    AppOpenReklamYukle();
    rewardedInterstitialAdYukle();
}

void AdManager::OnApplicationPause(bool paused) {
    // Only the return to the game shows the ad; going into the background does nothing.
    if (!paused) ShowAppOpenAd();
}

ads::AdsSdk& AdManager::sdk() const { return world().Service<ads::AdsSdk>(); }

double AdManager::RealNow() const { return world().time().realtimeSinceStartup; }

template <class Args>
typename ads::AdEvent<Args>::Handler AdManager::OnMainThread(void (AdManager::*handler)(const ads::Ad&, const Args&)) {
    // The queued work holds its own copy of the sender pointer and the arguments. That keeps the
    // ad alive until the handler has run, even if the manager has replaced it meanwhile, so
    // handlers can compare its address with the current ad and never meet a reused one. The
    // manager is held only by Ref and looked up at the last moment.
    return [&sdk = sdk(), self = Ref<AdManager>(this), handler](const std::shared_ptr<ads::Ad>& sender,
                                                                const Args& args) {
        sdk.ExecuteInUpdate([self, handler, sender, args] {
            if (AdManager* manager = self.get()) (manager->*handler)(*sender, args);
        });
    };
}

// ---------------------------------------------------------------- banner

void AdManager::BannerReklamYukle() {
    if (bannerID.empty()) return;
    bannerReklam = sdk().CreateBanner(bannerID, ads::AdSize::Banner(), bannerPozisyonu);
    bannerReklam->LoadAd(PlainRequest());
    // Loading ahead must not put the banner on screen; it stays hidden until BannerGoster.
    bannerReklam->Hide();
}

void AdManager::BannerGoster() {
    AdManager* manager = Live();
    if (!manager) return;
    if (!manager->bannerReklam) manager->BannerReklamYukle();
    // Tested again because the load above creates nothing while the identifier is empty.
    if (manager->bannerReklam) manager->bannerReklam->Show();
}

void AdManager::BannerGizle() {
    AdManager* manager = Live();
    if (manager && manager->bannerReklam) manager->bannerReklam->Hide();
}

// ---------------------------------------------------------------- interstitial

void AdManager::InterstitialReklamYukle() {
    if (interstitialID.empty()) return;
    // The old ad is destroyed before its replacement is created, whether it was shown, failed or
    // is still loading.
    if (interstitialReklam) interstitialReklam->Destroy();
    interstitialReklam = sdk().CreateInterstitial(interstitialID);
    // Bound before LoadAd, so that no event of the new ad can come before its handler. Closing the
    // ad then leads back here and loads the next one.
    interstitialReklam->OnAdClosed.Add(OnMainThread(&AdManager::InterstitialDelegate));
    interstitialReklam->LoadAd(PlainRequest());
    // Opens the window in which show requests rely on this load. A load started at 20 s sets 30,
    // so a request at 25 s waits for it and one at 30 s or later, finding nothing loaded, starts
    // another.
    interstitialIstekTimeoutZamani = static_cast<float>(RealNow()) + kInterstitialRequestWindow;
}

void AdManager::InterstitialDelegate(const ads::Ad&, const ads::EventArgs&) { InterstitialReklamYukle(); }

bool AdManager::InterstitialHazirMi() {
    AdManager* manager = Live();
    return manager && manager->interstitialReklam && manager->interstitialReklam->IsLoaded();
}

void AdManager::InterstitialReklamAl() {
    AdManager* manager = Live();
    if (!manager) return;
    // An ad that is ready is kept; otherwise a new load starts at once, without regard to the
    // request window.
    if (manager->interstitialReklam && manager->interstitialReklam->IsLoaded()) return;
    manager->InterstitialReklamYukle();
}

void AdManager::InsterstitialGoster() {
    AdManager* manager = Live();
    if (!manager) return;
    if (!manager->interstitialReklam) {
        manager->InterstitialReklamYukle();
        if (!manager->interstitialReklam) return;
    }
    // The earlier wait is stopped first, so that two requests in quick succession leave one
    // routine waiting and not two that would each show an ad.
    if (manager->interstitialGosterRoutine) {
        manager->StopRoutine(manager->interstitialGosterRoutine);
        manager->interstitialGosterRoutine = {};
    }
    if (manager->interstitialReklam->IsLoaded()) {
        manager->interstitialReklam->Show();
        return;
    }
    // Past the window the pending load is given up and replaced. This must come before the wait
    // starts, so that the wait has a fresh load to watch.
    if (manager->RealNow() >= manager->interstitialIstekTimeoutZamani) manager->InterstitialReklamYukle();
    manager->interstitialGosterRoutine = manager->StartRoutine("WaitForInterstitial", manager->WaitForInterstitial());
}

Routine AdManager::WaitForInterstitial() {
    // Counted from the show request and not from the load: a request at 31 s gives up after 33.5
    // s, even if the load began later.
    const double deadline = RealNow() + kInterstitialWait;
    for (;;) {
        // The field is read anew each frame, so an ad that replaced the first one during the wait
        // is found too. Testing this before the deadline means an ad that is ready on the last
        // pass is still shown. One that loads after the wait ends stays for the next request.
        if (interstitialReklam && interstitialReklam->IsLoaded()) {
            interstitialReklam->Show();
            co_return;
        }
        if (RealNow() > deadline) co_return;
        co_await NextFrame();
    }
}

// ---------------------------------------------------------------- rewarded

void AdManager::RewardedReklamYukle() {
    if (rewardedVideoID.empty()) return;
    // Assigning the new ad makes it the current one; late events from the previous ad no longer
    // match rewardedAd and cannot schedule a reload.
    rewardedAd = sdk().CreateRewarded(rewardedVideoID);
    rewardedAd->OnUserEarnedReward.Add(OnMainThread(&AdManager::RewardedVideoOdullendir));
    rewardedAd->OnAdLoaded.Add(OnMainThread(&AdManager::HandleRewardedAdLoaded));
    rewardedAd->OnAdFailedToLoad.Add(OnMainThread(&AdManager::HandleRewardedAdFailedToLoad));
    rewardedAd->OnAdOpening.Add(OnMainThread(&AdManager::HandleRewardedAdOpening));
    rewardedAd->OnAdFailedToShow.Add(OnMainThread(&AdManager::HandleRewardedAdFailedToShow));
    rewardedAd->OnAdClosed.Add(OnMainThread(&AdManager::HandleRewardedAdClosed));
    rewardedAd->OnAdLoaded.Add(OnMainThread(&AdManager::OnAdLoaded));
    rewardedAd->OnAdFailedToLoad.Add(OnMainThread(&AdManager::OnAdFailedToLoad));
    // Comes last, once the handlers are bound, so that even an immediate success or failure
    // reaches them.
    rewardedAd->LoadAd(PlainRequest());
}

bool AdManager::RewardedReklamHazirMi() {
    AdManager* manager = Live();
    return manager && manager->rewardedAd && manager->rewardedAd->IsLoaded();
}

void AdManager::RewardedReklamGoster(RewardedVideoOdul odulFonksiyonu) {
    AdManager* manager = Live();
    if (!manager) return;
    manager->odulDelegate = std::move(odulFonksiyonu);
    if (rewardedAd) rewardedAd->Show();
}

void AdManager::RewardedVideoOdullendir(const ads::Ad&, const ads::Reward& reward) {
    // The replacement is requested before the reward is paid. When the spent ad then reports that
    // it closed, it is no longer the current ad, and ReloadRewardedLater ignores it instead of
    // loading a second time.
    RewardedReklamYukle();
    if (odulDelegate) odulDelegate(reward);
}

void AdManager::HandleRewardedAdLoaded(const ads::Ad& sender, const ads::EventArgs&) {
    Log::Info("HandleRewardedAdLoaded event received");
    // Only the current ad ends the run of failures; a late success of a replaced one leaves the
    // delay alone.
    if (&sender == rewardedAd.get()) rewardedRetryDelay = kRewardedRetryFirst;
}

void AdManager::OnAdLoaded(const ads::Ad&, const ads::EventArgs&) { Log::Info("HandleRewardedAdLoaded event received"); }

void AdManager::HandleRewardedAdFailedToLoad(const ads::Ad& sender, const ads::AdError&) {
    Log::Info("HandleRewardedAdFailedToLoad event received");
    ReloadRewardedLater(sender);
}

void AdManager::OnAdFailedToLoad(const ads::Ad&, const ads::AdError&) {
    Log::Info("HandleRewardedAdFailedToLoad event received");
}

void AdManager::HandleRewardedAdOpening(const ads::Ad&, const ads::EventArgs&) {
    Log::Info("HandleRewardedAdOpening event received");
}

void AdManager::HandleRewardedAdFailedToShow(const ads::Ad&, const ads::AdError&) {
    Log::Info("HandleRewardedAdFailedToShow event received");
}

// An ad that paid its reward was replaced at once; one closed without a reward is spent all the same.
void AdManager::HandleRewardedAdClosed(const ads::Ad& sender, const ads::EventArgs&) {
    Log::Info("HandleRewardedAdClosed event received");
    ReloadRewardedLater(sender);
}

// A rewarded ad that failed or was thrown away is loaded again, later each time, so that the
// unlock never goes dead for the run and a network that keeps failing is not asked every frame.
void AdManager::ReloadRewardedLater(const ads::Ad& sender) {
    if (&sender != rewardedAd.get()) return;  // an ad already replaced
    // At most one reload stays pending: a new one replaces it and starts its wait over. The name
    // must match the one given to StartRoutine below.
    StopRoutines("ReloadRewarded");
    StartRoutine("ReloadRewarded", ReloadRewarded(rewardedRetryDelay));
    // Doubled after the routine has taken its delay, so reloads without a success between them
    // wait 1, 2, 4, 8, 16, 32 and then 60 seconds, where 64 is cut to the limit.
    rewardedRetryDelay = std::min(rewardedRetryDelay * 2, kRewardedRetryLimit);
}

Routine AdManager::ReloadRewarded(float delay) {
    co_await WaitRealSeconds(delay);
    RewardedReklamYukle();
}

// ---------------------------------------------------------------- app open

ads::AdRequest AdManager::CreateAdRequest() { return ads::AdRequest::Builder().AddKeyword("game").Build(); }

void AdManager::AppOpenReklamYukle() {
    if (appOpenID.empty()) return;
    ads::AdsSdk& adsSdk = sdk();
    adsSdk.LoadAppOpenAd(appOpenID, orientation, CreateAdRequest(),
                         [&adsSdk, self = Ref<AdManager>(this)](std::shared_ptr<ads::AppOpenAd> ad,
                                                                std::optional<ads::AdError> error) {
                             // An error and a missing ad are treated alike: appOpenAd stays as it
                             // was and no retry is scheduled. The log line is queued as well, so
                             // it is written on the main thread.
                             if (error || !ad) {
                                 adsSdk.ExecuteInUpdate([] { Log::Info("appopen not loading"); });
                                 return;
                             }
                             // Stored on the main thread too, where ShowAppOpenAd reads it.
                             adsSdk.ExecuteInUpdate([self, ad] {
                                 Log::Info("AppOpenAd loaded.Please background the app and return.");
                                 if (AdManager* manager = self.get()) manager->appOpenAd = ad;
                             });
                         });
}

void AdManager::ShowAppOpenAd() {
    if (isShowingAppOpenAd->load()) return;
    if (!appOpenAd) return;
    BindAppOpenHandlers(*appOpenAd);
    appOpenAd->Show();
}

// The flag is written at once in the SDK's call; everything else waits for the main thread.
void AdManager::BindAppOpenHandlers(ads::AppOpenAd& ad) {
    ads::AdsSdk& adsSdk = sdk();
    const Ref<AdManager> self(this);
    // The handlers share the flag itself and not the manager, so they can write it at once without
    // looking the manager up.
    const auto showing = isShowingAppOpenAd;
    ad.OnAdDismissed.Add([&adsSdk, self, showing](const std::shared_ptr<ads::Ad>&, const ads::EventArgs&) {
        showing->store(false);
        adsSdk.ExecuteInUpdate([self] {
            Log::Info("AppOpenAd dismissed.");
            if (AdManager* manager = self.get()) manager->DestroyAppOpenAd();
        });
    });
    ad.OnAdFailedToPresent.Add([&adsSdk, self, showing](const std::shared_ptr<ads::Ad>&, const ads::AdError&) {
        showing->store(false);
        adsSdk.ExecuteInUpdate([self] {
            if (AdManager* manager = self.get()) manager->DestroyAppOpenAd();
        });
    });
    ad.OnAdPresented.Add([&adsSdk, showing](const std::shared_ptr<ads::Ad>&, const ads::EventArgs&) {
        showing->store(true);
        adsSdk.ExecuteInUpdate([] { Log::Info("AppOpenAd presented."); });
    });
    ad.OnAdImpressionRecorded.Add([&adsSdk](const std::shared_ptr<ads::Ad>&, const ads::EventArgs&) {
        adsSdk.ExecuteInUpdate([] { Log::Info("AppOpenAd recorded an impression."); });
    });
    ad.OnAdPaid.Add([&adsSdk](const std::shared_ptr<ads::Ad>&, const ads::AdValue& value) {
        // The text is built during the SDK's call, so the queued work carries a finished string
        // and needs nothing from the value record.
        const std::string text = PaidEventText(value);
        adsSdk.ExecuteInUpdate([text] { Log::Info(text); });
    });
}

void AdManager::DestroyAppOpenAd() {
    // Both dismissal and failure queue this call, so it may find the ad already gone.
    if (!appOpenAd) return;
    appOpenAd->Destroy();
    appOpenAd.reset();
}

// ---------------------------------------------------------------- rewarded interstitial

void AdManager::rewardedInterstitialAdYukle() {
    if (rewardedInterstitialID.empty()) return;
    ads::AdsSdk& adsSdk = sdk();
    adsSdk.LoadRewardedInterstitialAd(
        rewardedInterstitialID, PlainRequest(),
        [&adsSdk, self = Ref<AdManager>(this)](std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                            std::optional<ads::AdError> error) {
            adsSdk.ExecuteInUpdate([self, ad, error] {
                if (AdManager* manager = self.get()) manager->adLoadCallback(ad, error);
            });
        });
}

void AdManager::adLoadCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad,
                               const std::optional<ads::AdError>& error) {
    // A failed load leaves the ad from an earlier load in place, still available to show.
    if (error) return;
    rewardedInterstitialAd = std::move(ad);
}

void AdManager::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) return;
    // The reward arrives through the function given to Show and is passed on by queue, like the
    // other SDK callbacks.
    rewardedInterstitialAd->Show([&adsSdk = sdk(), self = Ref<AdManager>(this)](const ads::Reward& reward) {
        adsSdk.ExecuteInUpdate([self, reward] {
            if (AdManager* manager = self.get()) manager->userEarnedRewardCallback(reward);
        });
    });
}

// The reward record itself is not used; earning it only triggers the load of the next ad.
void AdManager::userEarnedRewardCallback(const ads::Reward&) { rewardedInterstitialAdYukle(); }

}  // namespace skid
