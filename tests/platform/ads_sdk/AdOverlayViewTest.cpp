// The drawing of the SDKs' overlays: ImGui frames with no graphics backend, the mouse set by
// hand and the draw lists read back.

#include <gtest/gtest.h>

#include <imgui.h>

#include "SdkFixture.h"
#include "platform/ads_sdk/AppOpenAd.h"
#include "platform/ads_sdk/RewardedAd.h"
#include "platform/ads_sdk/RewardedInterstitialAd.h"
#include "platform/app/AdOverlayView.h"
#include "platform/app/UiDrawer.h"
#include "platform/app/UiFonts.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/ui/Button.h"

namespace skid::ads {
namespace {

using Lines = std::vector<std::string>;
// At this size the UI's scale is 1, so a 320 x 50 banner takes up 320 x 50 pixels.
constexpr Vector2 kScreen = {1280, 720};

consent::ConsentSdkSettings PlayerInEea() {
    consent::ConsentSdkSettings settings;
    // An answer takes 0.1 s, so the 0.2 s runs in the consent test are long enough for each
    // request.
    settings.latency = 0.1;
    settings.settleEachFrame = true;
    return settings;
}

// The game's UI with the overlays over it, each world frame followed by one UI frame.
struct OverlayFrames : SdkFixture {
    // Members are built in the order they are declared. The context comes first so that it exists
    // before the constructor body uses ImGui, and the fonts come before the drawer and the view,
    // which are built from them.
    ImGuiContext* context = ImGui::CreateContext();
    UiFonts fonts;
    UiDrawer drawer{fonts, {}};
    AdOverlayView view{fonts};
    consent::ConsentSdk consentSdk{world, PlayerInEea()};

    OverlayFrames() {
        // CreateContext makes a new context current only when there is none yet, so this one is
        // chosen outright.
        ImGui::SetCurrentContext(context);
        // Keeps ImGui from saving window positions to a file, which would carry state from one run
        // to the next.
        ImGui::GetIO().IniFilename = nullptr;
        // The fonts have to be in place before the first NewFrame.
        fonts.Load();
        // The view is handed nothing but the world when it draws, so the two SDKs are made known
        // there.
        world.Provide(sdk);
        world.Provide(consentSdk);
    }
    ~OverlayFrames() override { ImGui::DestroyContext(context); }

    // Steps the world first, then draws the UI from its new state. The default mouse place is off
    // the screen, so a plain Frame points at nothing.
    void Frame(Vector2 mouse = {-1, -1}, bool down = false) {
        world.Frame(kStep);
        // NewFrame takes in the size, time and mouse, so they are set ahead of it.
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {kScreen.x, kScreen.y};
        io.DeltaTime = static_cast<float>(kStep);
        io.MousePos = {mouse.x, mouse.y};
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        // The game's UI goes first and the overlays second, which puts them on top.
        drawer.Draw(world, kScreen, nullptr);
        view.Draw(world, kScreen);
        // Render completes the draw lists that Drawn reads back; they hold until the next
        // NewFrame.
        ImGui::Render();
    }
    void Click(Vector2 at) {
        // Move there, press, release: a button has to see the pointer over it and then both
        // changes of the mouse button, each in a frame of its own.
        Frame(at, false);
        Frame(at, true);
        Frame(at, false);
    }
    // Whether any vertex drawn in this colour lies outside `r`, and whether any lies inside.
    std::pair<bool, bool> Drawn(Color c, Rect r) const {
        // Vertices carry their colour packed into 32 bits, so the colour sought is packed the same
        // way and compared exactly.
        const ImU32 col = ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a});
        bool outside = false, inside = false;
        ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; i < data->CmdListsCount; ++i)
            for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
                if (v.col != col) continue;
                // Half a pixel of slack counts vertices on the edge itself as inside.
                const bool in = v.pos.x >= r.x - 0.5f && v.pos.x <= r.x + r.width + 0.5f && v.pos.y >= r.y - 0.5f &&
                                v.pos.y <= r.y + r.height + 0.5f;
                (in ? inside : outside) = true;
            }
        // Outside comes first, so `second` is whether something was drawn inside.
        return {outside, inside};
    }
    std::shared_ptr<InterstitialAd> LoadedInterstitial() {
        auto ad = sdk.CreateInterstitial("inter");
        ad->OnAdClosed.Add([this](auto&, auto&) { events.Add("closed"); });
        ad->LoadAd(AdRequest::Builder().Build());
        // The load is answered while frames run, so one is run before the ad is handed over ready
        // to show.
        Frame();
        return ad;
    }
};

TEST(AdOverlayLayout, BannersSitAtTheirAnchorScaledAsTheUi) {
    struct Case {
        AdPosition position;
        Vector2 screen;
        Rect expected;
    };
    // The third case is twice the base size, so the banner doubles to 640 x 100 and starts at 2560
    // - 640 = 1920 and 1440 - 100 = 1340. Centred on the base size it starts at (1280 - 320) / 2 =
    // 480 and (720 - 50) / 2 = 335.
    const std::vector<Case> cases{
        {AdPosition::Top, {1280, 720}, {480, 0, 320, 50}},
        {AdPosition::Bottom, {1280, 720}, {480, 670, 320, 50}},
        {AdPosition::BottomRight, {2560, 1440}, {1920, 1340, 640, 100}},
        {AdPosition::Center, {1280, 720}, {480, 335, 320, 50}},
    };
    for (const Case& c : cases) {
        AdOverlay overlay;
        overlay.banners.push_back({"banner", AdSize::Banner(), c.position});
        EXPECT_EQ(AdOverlayView::BannerRect(overlay, 0, c.screen), c.expected) << AdPositionNames()[int(c.position)];
    }
}

TEST_F(OverlayFrames, AShownBannerIsDrawnAtItsAnchorOnly) {
    auto banner = sdk.CreateBanner("banner", AdSize::Banner(), AdPosition::BottomLeft);
    banner->LoadAd(AdRequest::Builder().Build());
    Frame();
    Frame();
    const Rect at = AdOverlayView::BannerRect(sdk.Overlay(), 0, kScreen);
    // The extra brackets keep the macro from taking the commas inside the braces as further
    // arguments.
    EXPECT_EQ(at, (Rect{0, 670, 320, 50}));
    // Both answers are needed: something in the banner's colour inside its place, and nothing in
    // that colour elsewhere.
    const auto [outside, inside] = Drawn({0.93f, 0.93f, 0.9f, 1}, at);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
    banner->Hide();
    Frame();
    EXPECT_FALSE(Drawn({0.93f, 0.93f, 0.9f, 1}, at).second);
}

TEST_F(OverlayFrames, AFullScreenAdClosesOnlyByItsButtonAfterTheCountdownAndCoversTheUi) {
    Button& below = world.CreateObject("Below").AddComponent<Button>();
    below.anchor = UIAnchor::TopLeft;
    const Rect close = AdOverlayView::CloseRect(kScreen);
    // The button lies exactly under the close button, so a click let through by the overlay would
    // be counted here.
    below.position = {close.x, close.y};
    below.size = {close.width, close.height};
    int belowClicks = 0;
    below.onClick.Add([&](const OpArg&) { ++belowClicks; });
    auto ad = LoadedInterstitial();
    ad->Show();

    // During the countdown the click must do neither thing: close the advertisement or reach the
    // button below.
    Click(close.center());
    EXPECT_TRUE(FullScreen()) << "no close button during the countdown";
    PastCountdown();
    Click(AdOverlayView::SkipRect(kScreen).center());
    EXPECT_TRUE(FullScreen()) << "an interstitial has no skip button";
    Click(close.center());
    EXPECT_FALSE(FullScreen());
    // The click closes the advertisement while the UI is drawn, after that frame's world step; one
    // more frame lets the closed event arrive.
    Frame();
    EXPECT_EQ(events.Lines(), Lines{"closed"});
    EXPECT_EQ(belowClicks, 0) << "the advertisement took every click";
    // The same spot now reaches the button, which shows that the zero above came from the overlay
    // and not from a badly placed button.
    Click(close.center());
    EXPECT_EQ(belowClicks, 1) << "the UI answers again once it is closed";
}

// Every full-screen kind covers the whole UI: a press in the middle of the screen, during the
// countdown and after it, reaches no button under it.
TEST_F(OverlayFrames, EveryFullScreenKindKeepsPressesFromTheUiUnderIt) {
    Button& below = world.CreateObject("Below").AddComponent<Button>();
    below.anchor = UIAnchor::Stretch;
    below.size = {0, 0};
    int belowClicks = 0;
    below.onClick.Add([&](const OpArg&) { ++belowClicks; });
    // A standing answer serves each format however often it is asked, so all four can be loaded
    // ahead of the loop.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
        network->SetStandingAnswer(format, AdAnswer::Fill());
    std::shared_ptr<RewardedAd> rewarded = sdk.CreateRewarded("rewarded");
    rewarded->LoadAd(AdRequest::Builder().Build());
    // The app-open and rewarded interstitial ads arrive through callbacks that write to these
    // variables by reference. They have to be declared outside the calls and live until the
    // answers come.
    std::shared_ptr<AppOpenAd> appOpen;
    sdk.LoadAppOpenAd("open", ScreenOrientation::LandscapeLeft, AdRequest::Builder().Build(),
                      [&](auto ad, auto) { appOpen = ad; });
    std::shared_ptr<RewardedInterstitialAd> rewardedInterstitial;
    sdk.LoadRewardedInterstitialAd("ri", AdRequest::Builder().Build(), [&](auto ad, auto) { rewardedInterstitial = ad; });
    auto interstitial = LoadedInterstitial();
    Frame();
    ASSERT_TRUE(appOpen && rewardedInterstitial);
    // The Show calls differ, the rewarded interstitial's taking a reward callback, so each is
    // wrapped to let one loop drive them all.
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"interstitial", [&] { interstitial->Show(); }},
        {"rewarded", [&] { rewarded->Show(); }},
        {"rewarded interstitial", [&] { rewardedInterstitial->Show([](const Reward&) {}); }},
        {"app open", [&] { appOpen->Show(); }},
    };
    for (const auto& [name, show] : kinds) {
        SCOPED_TRACE(name);
        show();
        Frame();
        ASSERT_TRUE(FullScreen());
        Click(kScreen * 0.5f);
        PastCountdown();
        Click(kScreen * 0.5f);
        EXPECT_EQ(belowClicks, 0);
        // Each advertisement is closed and given a frame before the next round, so the next Show
        // finds the screen free.
        Click(AdOverlayView::CloseRect(kScreen).center());
        Frame();
        ASSERT_FALSE(FullScreen());
    }
    // Without this last press a count of zero would prove nothing, as the button might never have
    // been within reach.
    Click(kScreen * 0.5f);
    EXPECT_EQ(belowClicks, 1) << "the UI answers once they are gone";
}

TEST_F(OverlayFrames, ARewardedAdCanBeSkippedDuringItsCountdownWithoutTheReward) {
    network->Script(AdFormat::Rewarded, AdAnswer::Fill());
    auto ad = sdk.CreateRewarded("rewarded");
    ad->OnUserEarnedReward.Add([this](auto&, auto&) { events.Add("reward"); });
    ad->OnAdClosed.Add([this](auto&, auto&) { events.Add("closed"); });
    ad->LoadAd(AdRequest::Builder().Build());
    Frame();
    ad->Show();
    // Clicked with no wait for the countdown. The log then holds the closing alone, which shows
    // that the reward was not given.
    Click(AdOverlayView::SkipRect(kScreen).center());
    Frame();
    EXPECT_FALSE(FullScreen());
    EXPECT_EQ(events.Lines(), Lines{"closed"});
}

TEST_F(OverlayFrames, TheConsentFormTakesAChoiceOrACloseWithoutOne) {
    struct Case {
        const char* name;
        Rect button;
        std::optional<consent::ConsentChoice> stored;
    };
    // ChoiceRect takes the choice's index and the number of choices: of two, 0 is consent and 1 is
    // refusal. Closing the form leaves nothing stored.
    const std::vector<Case> cases{
        {"close", AdOverlayView::DismissRect(kScreen), std::nullopt},
        {"refuse", AdOverlayView::ChoiceRect(kScreen, 1, 2), consent::ConsentChoice::Refuse},
        {"consent", AdOverlayView::ChoiceRect(kScreen, 0, 2), consent::ConsentChoice::Consent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the round before it stored, so each round opens a form of its own and its
        // result stands alone.
        consentSdk.Reset();
        std::shared_ptr<consent::ConsentForm> form;
        // The form is loaded once the update has had time to be answered, and each of the two
        // requests gets its own 0.2 s.
        consentSdk.Update({}, [](auto) {});
        RunFor(0.2);
        consentSdk.LoadConsentForm([&](auto loaded, auto) { form = loaded; });
        RunFor(0.2);
        ASSERT_TRUE(form);
        form->Show([this](auto) { events.Add("form closed"); });
        Frame();
        ASSERT_TRUE(consentSdk.Overlay());
        Click(c.button.center());
        // The form goes with the click itself, no further frame needed, and the choice can be read
        // at once.
        EXPECT_FALSE(consentSdk.Overlay());
        EXPECT_EQ(consentSdk.StoredChoice(), c.stored);
    }
    // The first two rounds have the next round's frames in which to report their closing; the last
    // one needs this frame.
    Frame();
    EXPECT_EQ(events.Lines(), (Lines{"form closed", "form closed", "form closed"}));
}

}  // namespace
}  // namespace skid::ads
