// The ad manager on the simulated SDK, with every load's answer and latency scripted and the
// clock moved frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "AdsRig.h"

namespace skid {
namespace {

using ads::AdAnswer;
using ads::AdFormat;

// The tests compare whole log lists, so these texts must match the manager's output character for
// character. A rewarded load, or a failed one, is expected as two equal lines, which is why the
// loaded text appears in pairs in the lists below.
constexpr const char* kRewardedLoaded = "HandleRewardedAdLoaded event received";
constexpr const char* kRewardedFailed = "HandleRewardedAdFailedToLoad event received";
constexpr const char* kRewardedOpening = "HandleRewardedAdOpening event received";
constexpr const char* kRewardedFailedToShow = "HandleRewardedAdFailedToShow event received";
constexpr const char* kRewardedClosed = "HandleRewardedAdClosed event received";
constexpr const char* kAppOpenLoaded = "AppOpenAd loaded.Please background the app and return.";

// Stands in for the garage's unlock: records each reward it is given, and what it saw then.
class RewardTarget : public Component {
public:
    // A snapshot taken inside the callback; reading the same facts after the frame could not tell
    // what had already happened when the reward arrived.
    struct Seen {
        ads::Reward reward;
        std::size_t rewardedRequests;  // rewarded loads asked so far
        bool onMainThread;
    };
    // Must be set before a reward arrives, because UnlockMat uses it without a check; AddTarget
    // does so.
    const ads::ScriptedAdNetwork* network = nullptr;
    // Taken when the component is built, so a target has to be created on the test's main thread
    // for the comparison to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Seen> seen;
    // Optional. Targets that share one list record the order of calls across objects, by object
    // name.
    std::vector<std::string>* order = nullptr;

    void UnlockMat(const ads::Reward& reward) {
        seen.push_back({reward, network->RequestCount(AdFormat::Rewarded), std::this_thread::get_id() == mainThread});
        if (order) order->push_back(object().name());
    }
};

// Gives the new object's target the rig's network, so that its first reward can already count
// requests.
RewardTarget& AddTarget(AdsRig& rig, const char* name) {
    RewardTarget& target = rig.world.CreateObject(name).AddComponent<RewardTarget>();
    target.network = rig.network.get();
    return target;
}

// ---------------------------------------------------------------- one manager per run

TEST_F(AdsTest, FirstManagerLoadsEveryFormatOnceAndSurvivesSceneLoadsWhileLaterOnesRemoveThemselves) {
    // Every load of this scene builds another manager, which is what lets the test see how a
    // second one behaves beside the first.
    CodeScenes scenes;
    scenes.build = [this](World&) { AddManager(kAllFormats, "SceneAds"); };
    world.SetSceneSource(scenes);
    world.SetSceneList({{0, "menu", "menu.json"}});
    ASSERT_TRUE(world.LoadSceneNow("menu"));
    AdManager* first = world.FindObjectOfType<AdManager>();
    Frames(3);
    ASSERT_EQ(AdManager::instance.get(), first);
    for (AdFormat format : kAllFormats) EXPECT_EQ(network->RequestCount(format), 1u) << ads::FormatName(format);
    // Holds the first ad itself, so the check after the reloads notices a replacement even if the
    // number of requests stayed the same.
    const auto firstInterstitial = first->interstitialReklam;

    // Two reloads, so the rule is tested for more than the one manager that directly follows the
    // first.
    for (int reload = 0; reload < 2; ++reload) {
        ASSERT_TRUE(world.LoadScene("menu"));
        Frames(3);
    }
    std::vector<AdManager*> managers = world.FindObjectsOfType<AdManager>();
    ASSERT_EQ(managers.size(), 1u) << "each later manager removed its object";
    EXPECT_EQ(managers.front(), first);
    EXPECT_EQ(AdManager::instance.get(), first);
    for (AdFormat format : kAllFormats) EXPECT_EQ(network->RequestCount(format), 1u) << ads::FormatName(format);
    EXPECT_EQ(first->interstitialReklam, firstInterstitial);
    // Five formats loaded but only three lines are expected: two for the rewarded ad and one for
    // the app open ad. The other formats log nothing on loading.
    EXPECT_EQ(Infos(), (Lines{kRewardedLoaded, kRewardedLoaded, kAppOpenLoaded})) << "start-up ran once";

    AdManager::InsterstitialGoster();
    EXPECT_TRUE(Showing(AdFormat::Interstitial)) << "the entry points use the first manager's ads";
}

TEST_F(AdsTest, WithoutALiveManagerEveryEntryPointDoesNothing) {
    AdManager& manager = AddManager();
    Frames(2);
    world.Destroy(manager.object());
    // The frame lets the destruction take effect before the instance reference is read.
    Frames(1);
    ASSERT_FALSE(AdManager::instance);

    // The entry points are static, so game code can call them at any moment, also when no manager
    // lives. The queries must then answer false and the commands must return quietly.
    AdManager::BannerGoster();
    AdManager::InsterstitialGoster();
    AdManager::InterstitialReklamAl();
    AdManager::BannerGizle();
    EXPECT_FALSE(AdManager::InterstitialHazirMi());
    EXPECT_FALSE(AdManager::RewardedReklamHazirMi());
    // Leaves time for a load or a wait started by mistake to show itself.
    Frames(3);
    EXPECT_EQ(sdk.Overlay().banners.size(), 0u);
    EXPECT_FALSE(FullScreen());
    // The one request per format dates from the manager's start; the calls after its removal added
    // none.
    for (AdFormat format : kAllFormats) EXPECT_EQ(network->RequestCount(format), 1u) << ads::FormatName(format);
}

// ---------------------------------------------------------------- banner

TEST_F(AdsTest, BannerLoadsHiddenAndShowsAtItsAnchorUntilHidden) {
    AdManager& manager = AddManager({AdFormat::Banner});
    // Set after the manager is added but before the first frame runs, so the banner is already
    // made with this anchor.
    manager.bannerPozisyonu = ads::AdPosition::BottomRight;
    Frames(3);
    ASSERT_TRUE(manager.bannerReklam);
    EXPECT_EQ(manager.bannerReklam->size(), ads::AdSize::Banner());
    EXPECT_EQ(sdk.Overlay().banners.size(), 0u) << "hidden until asked for";

    AdManager::BannerGoster();
    auto banners = sdk.Overlay().banners;
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].position, ads::AdPosition::BottomRight);
    EXPECT_EQ(banners[0].size, ads::AdSize::Banner());

    // Hiding keeps the banner: the next show needs no frame in between and no second request.
    AdManager::BannerGizle();
    EXPECT_EQ(sdk.Overlay().banners.size(), 0u);
    AdManager::BannerGoster();
    EXPECT_EQ(sdk.Overlay().banners.size(), 1u);
    EXPECT_EQ(network->RequestCount(AdFormat::Banner), 1u) << "the banner is loaded once";
}

// ---------------------------------------------------------------- interstitial

TEST_F(AdsTest, LoadedInterstitialShowsAtOnceAndItsCloseLoadsANewOne) {
    AdManager& manager = AddManager({AdFormat::Interstitial});
    Frames(3);
    ASSERT_TRUE(AdManager::InterstitialHazirMi());
    // Holds on to the shown ad, so the test can still ask it whether it was destroyed after the
    // manager has moved on to a new one.
    const auto shown = manager.interstitialReklam;

    AdManager::InsterstitialGoster();
    EXPECT_TRUE(Showing(AdFormat::Interstitial));
    // A loaded ad is shown inside the call itself, so no waiting routine is started.
    EXPECT_EQ(world.routines().RunningCount(&manager, "WaitForInterstitial"), 0u);
    // The pause reaches the world with the next frame, not with the show call.
    Frames(1);
    EXPECT_TRUE(world.applicationPaused());

    // The countdown has to pass before the ad is closed here.
    PastCountdown();
    ASSERT_TRUE(sdk.Close());
    Frames(1);
    EXPECT_FALSE(world.applicationPaused());
    EXPECT_EQ(network->RequestCount(AdFormat::Interstitial), 2u);
    EXPECT_NE(manager.interstitialReklam, shown);
    EXPECT_TRUE(shown->IsDestroyed());
    // The window is counted from the request made on closing, so it lies 10 s after the present
    // moment and not after the first load.
    EXPECT_NEAR(manager.interstitialIstekTimeoutZamani, Now() + 10, 1e-4) << "a new 10 s window";
    // One more frame lets the replacement finish loading.
    Frames(1);
    EXPECT_TRUE(AdManager::InterstitialHazirMi());
}

// Two time limits meet here. Within 10 s of the last load request, a show request joins that load;
// after it, the request replaces the ad and loads anew. In both cases a routine waits up to 2.5 s
// for the ad to become ready.
TEST(AdManagerInterstitial, ShowRequestsWithinTheTenSecondWindowWaitForTheLoadInProgress) {
    struct Case {
        const char* name;
        AdAnswer first;   // the start-up load
        AdAnswer second;  // a load the request may start
        double requestAt;
        std::size_t loadsAfterRequest;
        double shownAt;  // negative: the wait ends without showing
    };
    // Row one: asked at 3 s, the wait lasts until 5.5 s, and the load at 4 s is shown. Row two:
    // the load at 6 s comes after 5.5 s, so nothing is shown. Row three: the load failed at 0.5 s,
    // 12 s is past the 10 s window, and the new load takes 1 s, so the ad is shown at 13 s.
    const std::vector<Case> cases{
        {"loads 1 s after a request at 3 s", AdAnswer::Fill(4), AdAnswer::Fill(), 3, 1, 4},
        {"loads after the 2.5 s wait", AdAnswer::Fill(6), AdAnswer::Fill(), 3, 1, -1},
        {"never loads; a request at 12 s loads anew", AdAnswer::Fail(0.5), AdAnswer::Fill(1), 12, 2, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRig rig;
        // Scripted answers are used up in order, one per request. In the rows that expect one
        // load, the show request must leave the second answer untouched.
        rig.network->Script(AdFormat::Interstitial, c.first);
        rig.network->Script(AdFormat::Interstitial, c.second);
        AdManager& manager = rig.AddManager({AdFormat::Interstitial});
        rig.RunUntil(c.requestAt);
        // Taken before the request, because a request outside the window puts another ad in this
        // field.
        const auto before = manager.interstitialReklam;

        AdManager::InsterstitialGoster();
        EXPECT_EQ(rig.network->RequestCount(AdFormat::Interstitial), c.loadsAfterRequest);
        // Only the row with a second load may destroy the old ad; in the others it is the very ad
        // being waited for.
        EXPECT_EQ(before->IsDestroyed(), c.loadsAfterRequest == 2);
        EXPECT_EQ(rig.world.routines().RunningCount(&manager, "WaitForInterstitial"), 1u);
        if (c.shownAt > 0) {
            // Looks 0.05 s to either side of the expected moment, so showing too early fails as
            // well as showing too late.
            rig.RunUntil(c.shownAt - 0.05);
            EXPECT_FALSE(rig.FullScreen());
            rig.RunUntil(c.shownAt + 0.05);
            EXPECT_TRUE(rig.Showing(AdFormat::Interstitial));
        } else {
            // For the second row this is 5.55 s: the wait has ended, and the load due at 6 s is
            // still on its way.
            rig.RunUntil(c.requestAt + 2.5 + 0.05);
            EXPECT_EQ(rig.world.routines().RunningCount(&manager, "WaitForInterstitial"), 0u);
            // Just past the load at 6 s. The ad is ready now, but no routine is left to show it.
            rig.RunUntil(6.1);
            EXPECT_TRUE(AdManager::InterstitialHazirMi());
            EXPECT_FALSE(rig.FullScreen()) << "the late load is not shown by the ended wait";
            AdManager::InsterstitialGoster();
            EXPECT_TRUE(rig.Showing(AdFormat::Interstitial)) << "it serves the next request";
        }
        EXPECT_TRUE(rig.Infos().empty()) << "the interstitial logs nothing";
    }
}

// A menu may stop game time, and a wait measured in game time would then never end. The scale must
// make no difference to the outcome.
TEST(AdManagerInterstitial, TheWaitCountsTwoAndAHalfSecondsOfRealTimeWhateverTheTimeScale) {
    struct Case {
        float timeScale;
        double loadLatency;  // from the request, which comes right after start-up
        bool shown;
    };
    // The latencies lie 0.1 s to either side of the 2.5 s limit, each at full speed and with game
    // time stopped.
    for (const Case& c : {Case{1, 2.4, true}, Case{0, 2.4, true}, Case{0, 2.6, false}, Case{1, 2.6, false}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", load after " << c.loadLatency);
        AdsRig rig;
        rig.world.SetTimeScale(c.timeScale);
        rig.network->Script(AdFormat::Interstitial, AdAnswer::Fill(c.loadLatency));
        AdManager& manager = rig.AddManager({AdFormat::Interstitial});
        // One frame for start-up, so that the load is under way when the ad is asked for.
        rig.Frames(1);
        AdManager::InsterstitialGoster();

        // 3 s outlasts the longer latency of 2.6 s and the wait itself, so the result is final
        // when it is checked.
        rig.RunFor(3);
        EXPECT_EQ(rig.Showing(AdFormat::Interstitial), c.shown);
        EXPECT_EQ(rig.world.routines().RunningCount(&manager, "WaitForInterstitial"), 0u);
        // Proves the setting took hold: with scale 0 the world's time is still 0 although the
        // rig's clock has moved on.
        EXPECT_DOUBLE_EQ(rig.world.time().time, c.timeScale == 0 ? 0 : rig.Now());
    }
}

// The first wait would end near 2.5 s and the second near 3 s. The ad arrives at 2.7 s, so it can
// only be shown if the second request began a full wait of its own.
TEST_F(AdsTest, ASecondShowRequestStopsTheFirstWait) {
    network->Script(AdFormat::Interstitial, AdAnswer::Fill(2.7));
    AdManager& manager = AddManager({AdFormat::Interstitial});
    Frames(1);
    AdManager::InsterstitialGoster();
    // Copied before the second request, which stores its own routine in the same field.
    const RoutineHandle firstWait = manager.interstitialGosterRoutine;
    RunFor(0.5);
    AdManager::InsterstitialGoster();

    EXPECT_FALSE(world.routines().IsRunning(firstWait));
    EXPECT_NE(manager.interstitialGosterRoutine, firstWait);
    // Exactly one: a first wait left running would be a second routine competing to show the same
    // ad.
    EXPECT_EQ(world.routines().RunningCount(&manager, "WaitForInterstitial"), 1u);
    EXPECT_EQ(network->RequestCount(AdFormat::Interstitial), 1u);
    RunUntil(2.75);
    EXPECT_TRUE(Showing(AdFormat::Interstitial)) << "past the first wait's deadline, within the second's";
}

TEST_F(AdsTest, InterstitialReklamAlReplacesAnAdThatIsNotLoadedAtAnyTime) {
    // The failure at 0.1 s leaves an ad that is not ready, well inside the 10 s window that would
    // hold back a show request.
    network->Script(AdFormat::Interstitial, AdAnswer::Fail(0.1));
    AddManager({AdFormat::Interstitial});
    RunFor(0.5);
    AdManager::InterstitialReklamAl();
    EXPECT_EQ(network->RequestCount(AdFormat::Interstitial), 2u) << "inside the 10 s window too";
    // The second request has no scripted answer; the network's standing answer fills it within
    // these frames.
    Frames(2);
    AdManager::InterstitialReklamAl();
    EXPECT_EQ(network->RequestCount(AdFormat::Interstitial), 2u) << "a loaded interstitial is kept";
}

// ---------------------------------------------------------------- rewarded

TEST_F(AdsTest, EarnedRewardLoadsTheNextAdBeforeTheCallbackRunsOnTheMainThread) {
    // The first ad is ready by 0.2 s. The second takes 0.5 s, long enough for the first to be
    // closed while its successor is still loading.
    network->Script(AdFormat::Rewarded, AdAnswer::Fill(0.1));
    network->Script(AdFormat::Rewarded, AdAnswer::Fill(0.5));
    AdManager& manager = AddManager({AdFormat::Rewarded});
    RewardTarget& first = AddTarget(*this, "First");
    RewardTarget& second = AddTarget(*this, "Second");
    RunFor(0.2);
    ASSERT_TRUE(AdManager::RewardedReklamHazirMi());
    // Kept to show that the manager's field already holds another ad once the reward is paid,
    // although the watched one is still on screen.
    const auto watched = manager.rewardedAd;

    world.FindObjectOfType<AdManager>()->RewardedReklamGoster({first, &RewardTarget::UnlockMat});
    EXPECT_TRUE(Showing(AdFormat::Rewarded));
    PastCountdown();
    // Sitting through the countdown earns the reward; closing is not needed for it.
    ASSERT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(first.seen[0].reward, (ads::Reward{"coins", 25}));
    // The second request counts the start-up load plus the one asked on earning. A callback may
    // therefore rely on the next load being under way.
    EXPECT_EQ(first.seen[0].rewardedRequests, 2u) << "the new load was asked before the callback";
    EXPECT_TRUE(first.seen[0].onMainThread);
    EXPECT_NE(manager.rewardedAd, watched);
    ASSERT_TRUE(sdk.Close());
    // Covers the second ad's 0.5 s latency.
    RunFor(0.6);

    manager.RewardedReklamGoster({second, &RewardTarget::UnlockMat});
    PastCountdown();
    RunFor(0.1);
    // Still one: the callback of the earlier request must not be called again for a later reward.
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 1u) << "a later reward calls the callback its own request stored";
    EXPECT_EQ(network->RequestCount(AdFormat::Rewarded), 3u);
    // Reading the list: first load twice, opening, closing, second load twice, opening, third load
    // twice. The closing comes before the second load because that one takes 0.5 s, and the last
    // ad is not closed, so there is no second closing line.
    EXPECT_EQ(Infos(), (Lines{kRewardedLoaded, kRewardedLoaded, kRewardedOpening, kRewardedClosed, kRewardedLoaded,
                              kRewardedLoaded, kRewardedOpening, kRewardedLoaded, kRewardedLoaded}));
}

TEST_F(AdsTest, RewardCallbackCallsEveryBoundMethodInOrder) {
    AdManager& manager = AddManager({AdFormat::Rewarded});
    Lines order;
    RewardTarget& a = AddTarget(*this, "A");
    RewardTarget& b = AddTarget(*this, "B");
    a.order = b.order = &order;
    // Builds the list in the three ways on offer: constructor, adding another callback, and Add.
    // The same method on the same object appears twice and must run twice.
    AdManager::RewardedVideoOdul callback(b, &RewardTarget::UnlockMat);
    callback += AdManager::RewardedVideoOdul(a, &RewardTarget::UnlockMat);
    callback.Add(b, &RewardTarget::UnlockMat);
    Frames(2);
    manager.RewardedReklamGoster(callback);
    PastCountdown();
    EXPECT_EQ(order, (Lines{"B", "A", "B"}));
}

TEST_F(AdsTest, RewardedAdClosedWithoutARewardIsReplacedAfterTheFirstBackOffStep) {
    AdManager& manager = AddManager({AdFormat::Rewarded});
    RewardTarget& target = AddTarget(*this, "Target");
    Frames(2);
    const auto ad = manager.rewardedAd;
    manager.RewardedReklamGoster({target, &RewardTarget::UnlockMat});
    // Far less than the countdown, so no reward has been earned when the ad is closed.
    Frames(2);
    ASSERT_TRUE(sdk.Close()) << "skipped during the countdown";
    Frames(1);
    // The back-off is measured from here, after the frame in which the closing was handled.
    const double closedAt = Now();

    EXPECT_EQ(Infos(), (Lines{kRewardedLoaded, kRewardedLoaded, kRewardedOpening, kRewardedClosed}));
    EXPECT_TRUE(target.seen.empty());
    EXPECT_EQ(manager.rewardedAd, ad) << "kept until the back-off has passed";
    EXPECT_FALSE(world.applicationPaused());
    // Checks 0.1 s before and 0.1 s after the retry is due, so both a hasty and a missing retry
    // fail. With a first step of 1 s that is 0.9 s and 1.1 s after closing.
    RunUntil(closedAt + AdManager::kRewardedRetryFirst - 0.1);
    EXPECT_EQ(network->RequestCount(AdFormat::Rewarded), 1u);
    RunUntil(closedAt + AdManager::kRewardedRetryFirst + 0.1);
    EXPECT_EQ(network->RequestCount(AdFormat::Rewarded), 2u);
    EXPECT_NE(manager.rewardedAd, ad);
    EXPECT_TRUE(AdManager::RewardedReklamHazirMi());

    manager.RewardedReklamGoster({target, &RewardTarget::UnlockMat});
    PastCountdown();
    EXPECT_EQ(target.seen.size(), 1u) << "the fresh ad pays the reward";
}

// Real seconds between successive rewarded requests while the network keeps failing.
std::vector<double> RetryGaps(AdsRig& rig, double seconds) {
    std::vector<double> at;
    std::size_t seen = 0;
    while (rig.Now() < seconds) {
        rig.Frames(1);
        // Notes one moment per frame, however many requests that frame brought.
        if (rig.network->RequestCount(AdFormat::Rewarded) > seen) {
            seen = rig.network->RequestCount(AdFormat::Rewarded);
            at.push_back(rig.Now());
        }
    }
    std::vector<double> gaps;
    for (std::size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
    return gaps;
}

TEST(AdManagerRewarded, FailedLoadsAreRetriedWithADoublingBackOffThatALoadStartsOver) {
    AdsRig rig;
    // A standing answer serves every request that has no scripted one, so the network fails until
    // the test says otherwise.
    rig.network->SetStandingAnswer(AdFormat::Rewarded, AdAnswer::Fail(AdsRig::kStep));
    AdManager& manager = rig.AddManager({AdFormat::Rewarded});
    const std::vector<double> gaps = RetryGaps(rig, 16);
    ASSERT_EQ(gaps.size(), 4u) << "requests near 0, 1, 3, 7 and 15 s";
    // The expected gap doubles with the index: 1, 2, 4 and 8 s. The tolerance of three steps
    // covers the time a failure takes to arrive and the rounding to whole frames.
    for (std::size_t i = 0; i < gaps.size(); ++i)
        EXPECT_NEAR(gaps[i], AdManager::kRewardedRetryFirst * (1 << i), 3 * AdsRig::kStep) << "gap " << i;
    // Five requests have failed by 16 s, at two lines each.
    EXPECT_EQ(rig.log.CountOf(kRewardedFailed), 10u) << "each failure still logs its two lines";
    EXPECT_FALSE(AdManager::RewardedReklamHazirMi());

    // The scripted fill goes ahead of the standing failure and answers the next request, due near
    // 31 s.
    rig.network->Script(AdFormat::Rewarded, AdAnswer::Fill(AdsRig::kStep));
    // Runs from 16 s to 32.5 s, past that request and its load.
    rig.RunFor(16.5);
    ASSERT_TRUE(AdManager::RewardedReklamHazirMi());
    EXPECT_EQ(manager.rewardedRetryDelay, AdManager::kRewardedRetryFirst) << "a load starts the back-off over";
}

TEST(AdManagerRewarded, BackOffStopsGrowingAtItsLimit) {
    AdsRig rig;
    rig.network->SetStandingAnswer(AdFormat::Rewarded, AdAnswer::Fail(AdsRig::kStep));
    AdManager& manager = rig.AddManager({AdFormat::Rewarded});
    // Enough for the first load to fail and for its retry to be waiting with the first, short
    // delay.
    rig.Frames(3);
    // Grows the stored delay directly in place of sitting through the real waits. The min is the
    // same cap the manager is expected to keep.
    for (int i = 0; i < 10; ++i) manager.rewardedRetryDelay = std::min(manager.rewardedRetryDelay * 2, AdManager::kRewardedRetryLimit);
    const std::size_t before = rig.network->RequestCount(AdFormat::Rewarded);
    // The retry already waiting keeps the delay it began with, so it still comes after the first
    // step.
    rig.RunFor(AdManager::kRewardedRetryFirst + 0.1);  // the retry already waiting
    rig.RunFor(AdManager::kRewardedRetryLimit - 0.5);
    EXPECT_EQ(rig.network->RequestCount(AdFormat::Rewarded), before + 1) << "the next waits the whole limit";
    // Crosses the limit: half a second before it there was no further request, half a second after
    // it there is exactly one.
    rig.RunFor(1);
    EXPECT_EQ(rig.network->RequestCount(AdFormat::Rewarded), before + 2);
    // Another failure at the limit must leave the delay there and not double it.
    EXPECT_EQ(manager.rewardedRetryDelay, AdManager::kRewardedRetryLimit);
}

// The ad loads but cannot be presented. That is neither a failed load nor a closing, so the
// back-off must not start.
TEST(AdManagerRewarded, AnAdThatFailsToShowStaysAndIsNotReloaded) {
    AdAnswer failsToShow = AdAnswer::Fill(AdsRig::kStep);
    failsToShow.presentFails = true;
    AdsRig rig;
    rig.network->Script(AdFormat::Rewarded, failsToShow);
    AdManager& manager = rig.AddManager({AdFormat::Rewarded});
    RewardTarget& target = AddTarget(rig, "Target");
    rig.Frames(2);
    manager.RewardedReklamGoster({target, &RewardTarget::UnlockMat});
    // Three seconds is well past the first back-off step of 1 s, so a retry would have shown up in
    // the request count.
    rig.RunFor(3);
    EXPECT_FALSE(rig.FullScreen());
    EXPECT_EQ(rig.Infos(), (Lines{kRewardedLoaded, kRewardedLoaded, kRewardedFailedToShow}));
    EXPECT_EQ(rig.network->RequestCount(AdFormat::Rewarded), 1u);
}

// ---------------------------------------------------------------- app open

TEST_F(AdsTest, AppOpenShowsOnTheFirstResumeAfterItsLoadAndNeverAgain) {
    // The 2 s latency leaves room for a resume at 1 s, before there is anything to show.
    network->Script(AdFormat::AppOpen, AdAnswer::Fill(2));
    AdManager& manager = AddManager({AdFormat::AppOpen});
    RunUntil(1);
    PauseAndResume();
    Frames(1);
    EXPECT_FALSE(FullScreen()) << "a resume while waiting for the load";
    EXPECT_TRUE(Infos().empty());

    RunUntil(2.05);
    EXPECT_EQ(Infos(), Lines{kAppOpenLoaded});
    ASSERT_TRUE(manager.appOpenAd);
    EXPECT_FALSE(FullScreen()) << "ready, waiting for a resume";

    // From here the ad is loaded, so this resume is the one that shows it.
    PauseAndResume();
    ASSERT_TRUE(Showing(AdFormat::AppOpen));
    EXPECT_EQ(FullScreen()->orientation, ads::ScreenOrientation::LandscapeLeft);
    // The showing flag is raised by the ad's own event, which is handled with the next frame.
    Frames(1);
    EXPECT_TRUE(manager.isShowingAppOpenAd->load());
    EXPECT_TRUE(world.applicationPaused()) << "the SDK pauses the application while it is shown";
    // A second resume during the show must not attach the handlers again, or each event would be
    // logged twice.
    PauseAndResume();
    EXPECT_EQ(manager.appOpenAd->OnAdPresented.Count(), 1u) << "a resume while showing binds nothing";

    PastCountdown();
    ASSERT_TRUE(sdk.Close());
    Frames(1);
    EXPECT_FALSE(manager.isShowingAppOpenAd->load());
    EXPECT_FALSE(manager.appOpenAd);
    EXPECT_FALSE(world.applicationPaused());
    // The field is empty after the dismissal and no new load is asked, so repeated resumes find
    // nothing.
    for (int i = 0; i < 3; ++i) {
        PauseAndResume();
        Frames(2);
    }
    EXPECT_FALSE(FullScreen()) << "spent for the rest of the run";
    EXPECT_EQ(network->RequestCount(AdFormat::AppOpen), 1u);
    // Each event line appears once over the whole run, which also confirms that the resume during
    // the show attached no second set of handlers.
    EXPECT_EQ(Infos(), (Lines{kAppOpenLoaded, "AppOpenAd presented.", "AppOpenAd recorded an impression.",
                              "AppOpenAd received a paid event. (currency: USD, value: 1000", "AppOpenAd dismissed."}));
}

TEST_F(AdsTest, AppOpenPaidEventLogsItsCurrencyAndValue) {
    AdAnswer paid = AdAnswer::Fill(kStep);
    // Differs from the USD 1000 that an unscripted ad pays, so a fixed text in the log would not
    // pass.
    paid.paidValue = {"EUR", 250};
    network->Script(AdFormat::AppOpen, paid);
    AddManager({AdFormat::AppOpen});
    Frames(2);
    PauseAndResume();
    Frames(1);
    EXPECT_EQ(log.CountOf("AppOpenAd received a paid event. (currency: EUR, value: 250"), 1u);
}

TEST(AdManagerAppOpen, LoadErrorOrFailureToPresentLeavesNothingToShow) {
    AdAnswer failsToPresent = AdAnswer::Fill(AdsRig::kStep);
    failsToPresent.presentFails = true;
    struct Case {
        const char* name;
        AdAnswer answer;
        Lines lines;
    };
    // Both rows end with no ad held, but by different ways: the first never gets one, the second
    // gets one and drops it when presenting fails. Only the second logs a load.
    const std::vector<Case> cases{
        {"load error", AdAnswer::Fail(AdsRig::kStep), {"appopen not loading"}},
        {"fails to present", failsToPresent, {kAppOpenLoaded}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRig rig;
        rig.network->Script(AdFormat::AppOpen, c.answer);
        AdManager& manager = rig.AddManager({AdFormat::AppOpen});
        rig.Frames(2);
        // The first resume uses up the ad that cannot be presented; the other two check that
        // nothing is tried again.
        for (int i = 0; i < 3; ++i) {
            rig.PauseAndResume();
            rig.Frames(2);
            EXPECT_FALSE(rig.FullScreen());
        }
        EXPECT_FALSE(manager.appOpenAd);
        EXPECT_FALSE(manager.isShowingAppOpenAd->load());
        EXPECT_EQ(rig.Infos(), c.lines);
        EXPECT_EQ(rig.network->RequestCount(AdFormat::AppOpen), 1u) << "no retry";
    }
}

TEST_F(AdsTest, AppOpenLoadAsksForTheGameKeywordAndTheOthersForNone) {
    AddManager();
    Frames(2);
    // Goes through the requests as the network received them, so it checks what was sent and not
    // what the manager holds.
    for (const ads::AdQuery& query : network->Requests()) {
        const bool appOpen = query.format == AdFormat::AppOpen;
        EXPECT_EQ(query.keywords, appOpen ? Lines{"game"} : Lines{}) << ads::FormatName(query.format);
    }
}

// ---------------------------------------------------------------- rewarded interstitial

TEST_F(AdsTest, RewardedInterstitialRewardLoadsTheNextWhileTheShownAdStaysUntilItArrives) {
    // The second load takes 0.5 s, so there is a clear span between earning the reward and the
    // arrival of the next ad.
    network->Script(AdFormat::RewardedInterstitial, AdAnswer::Fill(kStep));
    network->Script(AdFormat::RewardedInterstitial, AdAnswer::Fill(0.5));
    AdManager& manager = AddManager({AdFormat::RewardedInterstitial});
    Frames(2);
    ASSERT_TRUE(manager.rewardedInterstitialAd);
    const auto shown = manager.rewardedInterstitialAd;

    manager.ShowRewardedInterstitialAd();
    EXPECT_TRUE(Showing(AdFormat::RewardedInterstitial));
    PastCountdown();
    EXPECT_EQ(network->RequestCount(AdFormat::RewardedInterstitial), 2u);
    // Unlike the rewarded ad, whose field changes as soon as the next load is asked, this field
    // keeps the shown ad until the new one has loaded.
    EXPECT_EQ(manager.rewardedInterstitialAd, shown);
    // Just past the 0.5 s latency, when the field must have changed over.
    RunFor(0.55);
    EXPECT_NE(manager.rewardedInterstitialAd, shown);
    EXPECT_TRUE(manager.rewardedInterstitialAd->IsLoaded());
}

// ---------------------------------------------------------------- switched off

TEST(AdManagerUnits, AnEmptyIdentifierSwitchesItsFormatOff) {
    for (AdFormat off : AdsRig::kAllFormats) {
        SCOPED_TRACE(ads::FormatName(off));
        AdsRig rig;
        std::vector<AdFormat> on;
        for (AdFormat format : AdsRig::kAllFormats)
            if (format != off) on.push_back(format);
        AdManager& manager = rig.AddManager(AdsRig::kAllFormats);
        // Cleared after the manager is added but before its first frame, so start-up already finds
        // the identifier empty.
        AdsRig::UnitOf(manager, off).clear();
        RewardTarget& target = AddTarget(rig, "Target");
        rig.Frames(2);
        for (AdFormat format : AdsRig::kAllFormats)
            EXPECT_EQ(rig.network->RequestCount(format), format == off ? 0u : 1u) << ads::FormatName(format);

        // Each format is provoked through its own way of showing, because a format that is off
        // must ignore a direct request as well as the start-up load.
        switch (off) {
            case AdFormat::Banner:
                AdManager::BannerGoster();
                EXPECT_EQ(rig.sdk.Overlay().banners.size(), 0u);
                EXPECT_FALSE(manager.bannerReklam);
                break;
            case AdFormat::Interstitial:
                AdManager::InsterstitialGoster();
                AdManager::InterstitialReklamAl();
                EXPECT_FALSE(AdManager::InterstitialHazirMi());
                EXPECT_EQ(rig.world.routines().RunningCount(&manager, "WaitForInterstitial"), 0u);
                break;
            case AdFormat::Rewarded:
                manager.RewardedReklamGoster({target, &RewardTarget::UnlockMat});
                EXPECT_FALSE(AdManager::RewardedReklamHazirMi());
                break;
            // The app open ad has no show call here; a resume is what triggers it.
            case AdFormat::AppOpen: rig.PauseAndResume(); break;
            case AdFormat::RewardedInterstitial: manager.ShowRewardedInterstitialAd(); break;
        }
        rig.Frames(2);
        EXPECT_FALSE(rig.FullScreen());
        // Still none after the provocation: InterstitialReklamAl, for one, would otherwise start a
        // load of its own.
        EXPECT_EQ(rig.network->RequestCount(off), 0u);
    }
}

}  // namespace
}  // namespace skid
