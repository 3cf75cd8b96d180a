/*
 * Checks how an EventPump turns SDL events into input, pauses, callbacks and a quit request, and
 * how the touch controls follow what is in the world. Most tests pass events straight to Handle,
 * whose pause, quit and callback effects can be read at once; key state and touch visibility are
 * read after a World frame, because the pump runs there as a system. The last tests put the
 * advertising and consent SDKs into the same world and check that the controls are hidden and
 * released while either covers the game.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "SdlEvents.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/ScriptedAdNetwork.h"
#include "platform/app/EventPump.h"
#include "platform/consent_sdk/ConsentForm.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace skid {
namespace {

using namespace test;

struct PauseListener : Component {
    // Keeps every call in order, so a test can tell one pause from a repeated one, which the
    // world's final state would not show.
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

// A world fed by the pump, as a window run has it; SDL's event queue needs no display.
class Pump : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the event queue.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        world.Provide(input);
        world.AddSystem(pump);
        listener = &world.CreateObject("Listener").AddComponent<PauseListener>();
    }
    void TearDown() override { SDL_Quit(); }
    void Send(SDL_WindowEventID id) { pump.Handle(world, WindowEvent(id)); }

    Input input;
    DeviceInput devices;
    // Built on devices, so devices must be declared first. The world comes after both and is
    // destroyed before the pump and the input that were handed to it.
    EventPump pump{devices};
    World world;
    PauseListener* listener = nullptr;
};

// The event goes through SDL's real queue, which the pump empties during the frame. The second
// frame has no new event, so the key remains held but its down edge is gone.
TEST_F(Pump, QueuedEventsReachInputWithinTheFrame) {
    SDL_Event down = KeyEvent(SDL_SCANCODE_SPACE, true);
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    world.Frame(1.0 / 60);
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
}

struct PauseCase {
    const char* name;
    std::vector<SDL_WindowEventID> events;
    bool paused;
    std::vector<bool> heard;
};

class PauseOnFocus : public Pump, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseOnFocus, PausesWhileTheWindowIsAway) {
    for (SDL_WindowEventID id : GetParam().events) Send(id);
    EXPECT_EQ(world.applicationPaused(), GetParam().paused);
    EXPECT_EQ(listener->heard, GetParam().heard);
}

// Lost focus and being minimised are separate reasons to pause, and the world resumes only when
// neither holds. In RestoredWithoutFocusStaysPaused, the focus loss pauses and is heard,
// minimising adds no second call, and restoring clears only its own reason, so the listener has
// heard a single true.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseOnFocus,
    ::testing::Values(
        PauseCase{"FocusLost", {SDL_WINDOWEVENT_FOCUS_LOST}, true, {true}},
        PauseCase{"FocusBack", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, false, {true, false}},
        PauseCase{"Minimised", {SDL_WINDOWEVENT_MINIMIZED}, true, {true}},
        PauseCase{"Restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false, {true, false}},
        PauseCase{"MinimisedThenFocusLostIsOnePause",
                  {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}, true, {true}},
        PauseCase{"RestoredWithoutFocusStaysPaused",
                  {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, true, {true}},
        PauseCase{"OtherWindowEventsChangeNothing", {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_EXPOSED}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The key-up would go to another window once the focus is gone, so the loss itself must release
// the key. Regaining focus does not bring it back, and the axis is at 0 without sliding there.
TEST_F(Pump, KeysHeldWhenTheFocusGoesAreReleased) {
    pump.Handle(world, KeyEvent(SDL_SCANCODE_UP, true));
    world.Frame(1.0 / 60);
    ASSERT_TRUE(input.GetKey(Key::Up));
    Send(SDL_WINDOWEVENT_FOCUS_LOST);
    Send(SDL_WINDOWEVENT_FOCUS_GAINED);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(input.GetKey(Key::Up));
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
}

struct ToggleCase {
    const char* name;
    SDL_Scancode key;
    Uint16 modifiers;
    bool repeat;
    int toggles;
};

class FullScreenKeys : public Pump, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(FullScreenKeys, F11AndAltEnterAskForTheToggleOncePerPress) {
    int toggles = 0;
    pump.SetFullScreenToggle([&] { ++toggles; });
    SDL_Event e = KeyEvent(GetParam().key, true, GetParam().repeat);
    // Alt is read from the modifiers carried by the key event, and either Alt key counts. The
    // release sent below must not toggle again.
    e.key.keysym.mod = GetParam().modifiers;
    pump.Handle(world, e);
    pump.Handle(world, KeyEvent(GetParam().key, false));
    EXPECT_EQ(toggles, GetParam().toggles);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullScreenKeys,
    ::testing::Values(ToggleCase{"F11", SDL_SCANCODE_F11, KMOD_NONE, false, 1},
                      ToggleCase{"AltEnter", SDL_SCANCODE_RETURN, KMOD_LALT, false, 1},
                      ToggleCase{"AltKeypadEnter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, false, 1},
                      ToggleCase{"EnterAlone", SDL_SCANCODE_RETURN, KMOD_NONE, false, 0},
                      ToggleCase{"AHeldF11Repeating", SDL_SCANCODE_F11, KMOD_NONE, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pump, ClosingTheWindowOrQuittingEndsTheRun) {
    EXPECT_FALSE(pump.quitRequested());
    Send(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(pump.quitRequested());

    // A second pump is needed because the first already reports a quit from the close event and
    // could not show that SDL_QUIT works by itself.
    EventPump other(devices);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    other.Handle(world, quit);
    EXPECT_TRUE(other.quitRequested());
}

TEST_F(Pump, ASizeChangeIsPassedOn) {
    int resized = 0;
    pump.SetResizeHandler([&] { ++resized; });
    Send(SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_EQ(resized, 1);
}

// Visibility is worked out during the frame from the object tagged Player, so the new car has an
// effect only after the next one.
TEST_F(Pump, TouchControlsShowWhileAPlayerCarIsOut) {
    world.Frame(1.0 / 60);
    EXPECT_FALSE(devices.touch().shown());
    world.CreateObject("Car").SetTag("Player");
    world.Frame(1.0 / 60);
    EXPECT_TRUE(devices.touch().shown());
}

// The simulated SDKs over the game, with a player's car out and a finger on the throttle pedal.
struct CoveredPump : Pump {
    static ads::AdsSdkSettings AdSettings() {
        ads::AdsSdkSettings settings;
        // With no countdown, the advertisement can be closed straight after it is shown.
        settings.countdownSeconds = 0;
        settings.settleEachFrame = true;
        return settings;
    }
    static consent::ConsentSdkSettings FormSettings() {
        consent::ConsentSdkSettings settings;
        settings.latency = 0;
        settings.settleEachFrame = true;
        return settings;
    }
    void SetUp() override {
        Pump::SetUp();
        world.Provide(sdk);
        world.Provide(consentSdk);
        world.CreateObject("Car").SetTag("Player");
        // This frame makes the controls visible; it has to come before PointerDown, because hidden
        // controls take no pointers.
        world.Frame(kStep);
        devices.touch().PointerDown(1, devices.touch().ControlRect(TouchControl::Throttle).center(), true);
        ASSERT_TRUE(devices.touch().shown());
        ASSERT_EQ(devices.touch().throttle(), 1);
    }
    // Steps a frame before looking, since covering and uncovering take effect there. A throttle of
    // 1 shows the original finger counts again, as no new press is sent.
    bool Free() {
        world.Frame(kStep);
        return devices.touch().shown() && devices.touch().throttle() == 1;
    }
    // The throttle must read 0 although the finger was never lifted; otherwise the car would drive
    // on beneath the cover.
    bool Covered() {
        world.Frame(kStep);
        return !devices.touch().shown() && devices.touch().throttle() == 0;
    }

    static constexpr double kStep = 1.0 / 60;
    std::shared_ptr<ads::ScriptedAdNetwork> network = std::make_shared<ads::ScriptedAdNetwork>();
    // Takes the world and the network, so both must exist before it: the world comes from the base
    // class and the network is declared just above.
    ads::AdsSdk sdk{world, network, AdSettings()};
    consent::ConsentSdk consentSdk{world, FormSettings()};
};

TEST_F(CoveredPump, TouchControlsHideAndLetGoUnderAFullScreenAdvertisement) {
    // The answer is scripted before the load asks for it, and the frame after LoadAd delivers it,
    // so the advertisement is ready when Show is called.
    network->Script(ads::AdFormat::Interstitial, ads::AdAnswer::Fill());
    auto ad = sdk.CreateInterstitial("interstitial");
    ad->LoadAd(ads::AdRequest::Builder().Build());
    world.Frame(kStep);
    ad->Show();
    EXPECT_TRUE(Covered());
    ASSERT_TRUE(sdk.Close());
    EXPECT_TRUE(Free()) << "the finger still on the pedal drives again";
}

TEST_F(CoveredPump, TouchControlsHideAndLetGoUnderTheConsentForm) {
    std::shared_ptr<consent::ConsentForm> form;
    // The consent update has to be delivered before a form is requested, and each request needs
    // its own frame for the answer to arrive.
    consentSdk.Update({}, [](auto) {});
    world.Frame(kStep);
    consentSdk.LoadConsentForm([&](auto loaded, auto) { form = loaded; });
    world.Frame(kStep);
    ASSERT_TRUE(form);
    // Loading the form alone must not hide the controls; only showing it does.
    EXPECT_TRUE(Free());
    form->Show([](auto) {});
    EXPECT_TRUE(Covered());
    ASSERT_TRUE(consentSdk.Dismiss());
    EXPECT_TRUE(Free());
}

}  // namespace
}  // namespace skid
