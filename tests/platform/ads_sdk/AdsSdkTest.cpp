/*
 * Runs the simulated advertising SDK against scripted network answers and checks what reaches the
 * screen, the event handlers and the world's pause state. A typical test scripts an answer, starts
 * a load, steps frames until the answer is due, shows the ad, then closes it during or after the
 * countdown. Show and Close change the overlay at once, while events and the application's pause
 * are read after a further frame. Handlers run on the SDK's worker thread, so they write to the
 * locking EventRecorder, and the tests read other captured variables only once a frame has
 * settled.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"

namespace skid::ads {
namespace {

using Lines = std::vector<std::string>;
using AdsSdkTest = SdkFixture;

AdRequest Plain() { return AdRequest::Builder().Build(); }

// Hears the application's pauses on the main thread.
class PauseListener : public Component {
public:
    // Not owned. It has to be set before the first pause arrives, because the handler writes
    // straight through it.
    std::vector<std::string>* heard = nullptr;
    void OnApplicationPause(bool paused) override { heard->push_back(paused ? "paused" : "resumed"); }
};

// Binds one line of text to each rewarded event, so that a whole run compares as a list. The
// handlers keep a reference to the recorder, which must outlive the last event of the ad.
void RecordAll(RewardedAd& ad, EventRecorder& events) {
    ad.OnAdLoaded.Add([&](auto&, auto&) { events.Add("loaded"); });
    ad.OnAdFailedToLoad.Add([&](auto&, const AdError& e) { events.Add("failed to load: " + e.message); });
    ad.OnAdOpening.Add([&](auto&, auto&) { events.Add("opening"); });
    ad.OnUserEarnedReward.Add([&](auto&, const Reward& r) { events.Add("reward " + r.type + " " + std::to_string(int(r.amount))); });
    ad.OnAdFailedToShow.Add([&](auto&, const AdError& e) { events.Add("failed to show: " + e.message); });
    ad.OnAdClosed.Add([&](auto&, auto&) { events.Add("closed"); });
}

// Follows one interstitial from load to reuse. The fill is due at 0.5 s: after 27 frames (0.45 s)
// it is still on its way, and after 6 more (0.55 s) it has arrived.
TEST_F(AdsSdkTest, InterstitialLoadsThenShowsFullScreenUntilClosedAfterItsCountdown) {
    std::vector<std::string> mainThread;
    world.CreateObject("Listener").AddComponent<PauseListener>().heard = &mainThread;
    network->Script(AdFormat::Interstitial, AdAnswer::Fill(0.5));
    auto ad = sdk.CreateInterstitial("inter");
    ad->OnAdClosed.Add([&](const std::shared_ptr<Ad>& sender, auto&) {
        events.Add("closed " + sender->unitId());
        // The closed handler runs off the main thread, and the plain vector has no lock, so the
        // write is handed to the SDK's update, where the pause listener writes too.
        sdk.ExecuteInUpdate([&] { mainThread.push_back("closed handled"); });
    });
    ad->LoadAd(Plain());

    RunFor(0.45);
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(FullScreen()) << "an interstitial that is not loaded shows nothing";
    RunFor(0.1);
    ASSERT_TRUE(ad->IsLoaded());

    ad->Show();
    auto shown = FullScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->format, AdFormat::Interstitial);
    EXPECT_EQ(shown->unitId, "inter");
    EXPECT_EQ(shown->title, "Test Ad");
    EXPECT_NEAR(shown->countdown, kCountdown, 1e-9);
    EXPECT_FALSE(shown->closeButton);
    EXPECT_FALSE(shown->skipButton);
    // The overlay was there right after Show, but the pause reaches the world with the next frame.
    Frames(1);
    EXPECT_TRUE(world.applicationPaused());
    EXPECT_FALSE(sdk.Close()) << "no close button during the countdown";

    // The countdown goes on although the application is paused; otherwise the close button would
    // not appear.
    PastCountdown();
    EXPECT_TRUE(FullScreen()->closeButton);
    EXPECT_EQ(FullScreen()->countdown, 0);
    EXPECT_TRUE(sdk.Close());
    EXPECT_FALSE(FullScreen());
    Frames(1);
    EXPECT_EQ(events.Lines(), Lines{"closed inter"});
    EXPECT_FALSE(events.AnyOnMainThread());
    EXPECT_EQ(mainThread, (Lines{"paused", "closed handled", "resumed"})) << "the resume follows the closed event";
    EXPECT_FALSE(ad->IsLoaded()) << "a shown interstitial is used up";
    ad->Show();
    EXPECT_FALSE(FullScreen());
}

TEST_F(AdsSdkTest, DestroyDropsAPendingLoadAndTakesAnAdOffTheScreen) {
    // Both loads below take this standing answer. At 0.2 s it leaves time to destroy the first ad
    // while its load is still pending.
    network->SetStandingAnswer(AdFormat::Interstitial, AdAnswer::Fill(0.2));
    auto pending = sdk.CreateInterstitial("pending");
    pending->LoadAd(Plain());
    pending->Destroy();
    auto shown = sdk.CreateInterstitial("shown");
    shown->OnAdClosed.Add([&](auto&, auto&) { events.Add("closed"); });
    shown->LoadAd(Plain());
    RunFor(0.3);
    EXPECT_FALSE(pending->IsLoaded());
    shown->Show();
    Frames(1);
    // Makes sure the pause really began, so that the check after Destroy shows it being lifted.
    ASSERT_TRUE(world.applicationPaused());
    shown->Destroy();
    EXPECT_FALSE(FullScreen());
    Frames(1);
    EXPECT_FALSE(world.applicationPaused());
    EXPECT_EQ(events.Lines(), Lines{}) << "a destroyed advertisement raises no event";
}

// Takes a rewarded ad through its possible ends and compares the full event list. The reward comes
// from the end of the countdown and not from closing, so the watched case lists it before "closed"
// and the skipped case lacks it.
TEST_F(AdsSdkTest, RewardedEventsFollowEachWayAnAdCanGo) {
    struct Case {
        const char* name;
        AdAnswer answer;
        bool skip;  // close during the countdown
        Lines expected;
    };
    AdAnswer failsToShow = AdAnswer::Fill();
    // The load still succeeds; the failure comes with Show, so "loaded" precedes the error.
    failsToShow.presentFails = true;
    const std::vector<Case> cases{
        {"watched", AdAnswer::Fill(), false, {"loaded", "opening", "reward coins 25", "closed"}},
        {"skipped", AdAnswer::Fill(), true, {"loaded", "opening", "closed"}},
        {"no fill", AdAnswer::Fail(0, {3, "No fill."}), false, {"failed to load: No fill."}},
        {"fails to show", failsToShow, false, {"loaded", "failed to show: The ad failed to show."}},
    };
    for (const Case& c : cases) {
        EventRecorder seen;
        network->Script(AdFormat::Rewarded, c.answer);
        auto ad = sdk.CreateRewarded("rewarded");
        RecordAll(*ad, seen);
        ad->LoadAd(Plain());
        Frames(1);
        // Called in the no-fill case as well, where the expected list shows that showing an ad
        // that never loaded raises no event.
        ad->Show();
        Frames(1);
        // Two of the cases never reach the screen, and there is nothing to close for them.
        if (FullScreen()) {
            EXPECT_TRUE(FullScreen()->skipButton) << c.name;
            if (!c.skip) PastCountdown();
            EXPECT_TRUE(sdk.Close()) << c.name;
        }
        Frames(1);
        EXPECT_EQ(seen.Lines(), c.expected) << c.name;
        EXPECT_FALSE(seen.AnyOnMainThread()) << c.name;
        EXPECT_FALSE(world.applicationPaused()) << c.name;
    }
}

TEST_F(AdsSdkTest, OneFullScreenAdAtATime) {
    auto first = sdk.CreateInterstitial("first");
    auto second = sdk.CreateRewarded("second");
    // Only the second ad is recorded, so the expected lines hold nothing from the first.
    RecordAll(*second, events);
    first->LoadAd(Plain());
    second->LoadAd(Plain());
    Frames(1);
    first->Show();
    second->Show();
    Frames(1);
    EXPECT_EQ(FullScreen()->unitId, "first");
    EXPECT_EQ(events.Lines(), (Lines{"loaded", "failed to show: Another full-screen advertisement is on screen."}));
    EXPECT_TRUE(second->IsLoaded()) << "the refused ad can still be shown later";
}

// The answer takes 0.3 s, so the completion must be absent after 0.2 s and present after 0.4 s.
// The request's keyword, the orientation and the paid value are followed through to the network,
// the overlay and the paid event.
TEST_F(AdsSdkTest, AppOpenAdLoadsWithItsRequestAndShowsOnce) {
    AdAnswer answer = AdAnswer::Fill(0.3);
    answer.paidValue = {"EUR", 250};
    network->Script(AdFormat::AppOpen, answer);
    std::shared_ptr<AppOpenAd> loaded;
    int completions = 0;
    sdk.LoadAppOpenAd("open", ScreenOrientation::LandscapeLeft, AdRequest::Builder().AddKeyword("game").Build(),
                      [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                          events.Add(error ? "error" : "ad");
                          loaded = std::move(ad);  // read only after the frame has settled
                          ++completions;
                      });
    RunFor(0.2);
    EXPECT_EQ(events.Lines(), Lines{});
    RunFor(0.2);
    ASSERT_EQ(completions, 1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(network->Requests().back().keywords, Lines{"game"});

    loaded->OnAdPresented.Add([&](auto&, auto&) { events.Add("presented"); });
    loaded->OnAdImpressionRecorded.Add([&](auto&, auto&) { events.Add("impression"); });
    loaded->OnAdPaid.Add([&](auto&, const AdValue& v) { events.Add("paid " + v.currencyCode + " " + std::to_string(v.value)); });
    loaded->OnAdDismissed.Add([&](auto&, auto&) { events.Add("dismissed"); });
    loaded->OnAdFailedToPresent.Add([&](auto&, const AdError& e) { events.Add("failed: " + e.message); });
    loaded->Show();
    loaded->Show();  // while it is on screen: nothing more
    Frames(1);
    ASSERT_TRUE(FullScreen());
    EXPECT_EQ(FullScreen()->format, AdFormat::AppOpen);
    EXPECT_EQ(FullScreen()->orientation, ScreenOrientation::LandscapeLeft);
    PastCountdown();
    sdk.Close();
    Frames(1);
    // Unlike the repeated Show while the ad was on screen, which is ignored, one after the
    // dismissal reports a failure.
    loaded->Show();
    Frames(1);
    EXPECT_EQ(events.Lines(), (Lines{"ad", "presented", "impression", "paid EUR 250", "dismissed",
                                     "failed: The ad has already been shown."}));
    EXPECT_FALSE(FullScreen());
}

// A failed load hands its completion a null ad together with the error. The frames beyond the
// first would reveal a completion that is called twice.
TEST_F(AdsSdkTest, StaticLoadsCompleteOnceWithAnErrorAndNoAd) {
    network->Script(AdFormat::AppOpen, AdAnswer::Fail(0, {2, "Network error."}));
    network->Script(AdFormat::RewardedInterstitial, AdAnswer::Fail(0, {3, "No fill."}));
    sdk.LoadAppOpenAd("open", ScreenOrientation::Portrait, Plain(), [&](auto ad, std::optional<AdError> error) {
        events.Add(std::string(ad ? "ad" : "no ad") + ", " + (error ? error->message : "no error"));
    });
    sdk.LoadRewardedInterstitialAd("ri", Plain(), [&](auto ad, std::optional<AdError> error) {
        events.Add(std::string(ad ? "ad" : "no ad") + ", " + (error ? error->message : "no error"));
    });
    Frames(3);
    EXPECT_EQ(events.Lines(), (Lines{"no ad, Network error.", "no ad, No fill."}));
}

TEST_F(AdsSdkTest, RewardedInterstitialCallsItsRewardStepWhenTheCountdownEnds) {
    std::vector<std::shared_ptr<RewardedInterstitialAd>> ads;
    for (int i = 0; i < 2; ++i)
        sdk.LoadRewardedInterstitialAd("ri", Plain(), [&](auto ad, auto) { ads.push_back(ad); });
    Frames(1);
    ASSERT_EQ(ads.size(), 2u);
    // The flag doubles as the index: ads[0] runs its countdown out and pays, ads[1] is closed
    // during it and does not.
    for (bool skip : {false, true}) {
        ads[skip]->Show([&](const Reward& r) { events.Add("reward " + r.type); });
        ASSERT_TRUE(FullScreen());
        EXPECT_EQ(FullScreen()->format, AdFormat::RewardedInterstitial);
        if (!skip) PastCountdown();
        sdk.Close();
        Frames(1);
    }
    EXPECT_EQ(events.Lines(), Lines{"reward coins"}) << "a skipped one pays nothing";
    EXPECT_FALSE(events.AnyOnMainThread());
}

// Hide is remembered while the load is pending, so the banner that fills at 0.5 s stays off the
// screen at 0.6 s. Show then brings it up without another frame, and Destroy removes it even while
// it is shown.
TEST_F(AdsSdkTest, BannerShowsOnceLoadedUnlessHiddenAtAnyTime) {
    network->Script(AdFormat::Banner, AdAnswer::Fill(0.5));
    auto banner = sdk.CreateBanner("strip", AdSize::Banner(), AdPosition::BottomLeft);
    banner->LoadAd(Plain());
    banner->Hide();
    RunFor(0.6);
    EXPECT_TRUE(sdk.Overlay().banners.empty()) << "hidden while it loaded, hidden once loaded";
    banner->Show();
    const auto banners = sdk.Overlay().banners;
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].unitId, "strip");
    EXPECT_EQ(banners[0].size, (AdSize{320, 50}));
    EXPECT_EQ(banners[0].position, AdPosition::BottomLeft);
    banner->Hide();
    EXPECT_FALSE(banner->IsOnScreen());
    banner->Show();
    banner->Destroy();
    EXPECT_TRUE(sdk.Overlay().banners.empty());
}

// The world is already 2 s old when the SDK is made. Counted from the world's start, a 0.5 s
// latency would have run out long ago; counted from the load, the ad is missing after 24 frames
// (0.4 s) and there after 36 (0.6 s).
TEST(AdsSdkClockTest, LatenciesCountFromWhenTheSdkJoinsARunningWorld) {
    World world;
    for (int i = 0; i < 120; ++i) world.Frame(SdkFixture::kStep);
    auto network = std::make_shared<ScriptedAdNetwork>();
    network->Script(AdFormat::Interstitial, AdAnswer::Fill(0.5));
    AdsSdk sdk(world, network, SdkFixture::Settings());
    auto ad = sdk.CreateInterstitial("late");
    ad->LoadAd(Plain());
    for (int i = 0; i < 24; ++i) world.Frame(SdkFixture::kStep);
    EXPECT_FALSE(ad->IsLoaded());
    for (int i = 0; i < 12; ++i) world.Frame(SdkFixture::kStep);
    EXPECT_TRUE(ad->IsLoaded());
}

// Here the size is taken as given, with no scaling to the screen: the right edge gives x = 1280 -
// 320 = 960, and the centre gives y = (720 - 50) / 2 = 335.
TEST(BannerRectTest, EachAnchorPlacesTheBannerOnTheScreen) {
    struct Case {
        AdPosition position;
        ScreenRect rect;
    };
    const AdSize size = AdSize::Banner();
    for (const Case& c : {Case{AdPosition::Top, {480, 0, 320, 50}}, Case{AdPosition::Bottom, {480, 670, 320, 50}},
                          Case{AdPosition::TopLeft, {0, 0, 320, 50}}, Case{AdPosition::TopRight, {960, 0, 320, 50}},
                          Case{AdPosition::BottomLeft, {0, 670, 320, 50}},
                          Case{AdPosition::BottomRight, {960, 670, 320, 50}},
                          Case{AdPosition::Center, {480, 335, 320, 50}}})
        EXPECT_EQ(BannerRect(c.position, size, 1280, 720), c.rect) << static_cast<int>(c.position);
}

}  // namespace
}  // namespace skid::ads
