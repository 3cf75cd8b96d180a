// The consent flow on the simulated consent SDK, whose answers come from its settings.

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "ads/AdsConfig.h"
#include "ads/ConsentManager.h"
#include "platform/consent_sdk/ConsentSdk.h"

namespace skid {
namespace {

using consent::ConsentChoice;
using consent::ConsentStatus;
using consent::FormError;

// Only this id is listed in the rig's build settings. The other one is what Player uses by
// default, so a test opts in to the debug settings by passing kTestDevice.
constexpr const char* kTestDevice = "3F2B8C1D-6A4E-4B7F-9D21-0C5E8A7B6F43";
constexpr const char* kOtherDevice = "0A1B2C3D-0000-4000-8000-000000000001";
constexpr double kStep = 1.0 / 60;

LogLine Info(std::string text) { return {LogLevel::Info, std::move(text)}; }
LogLine Error(std::string text) { return {LogLevel::Error, std::move(text)}; }
// Tests compare the whole captured log with this list, so one extra load or an unexpected error
// line fails them as surely as a missing one.
std::vector<LogLine> Loads(int count) { return std::vector<LogLine>(count, Info("LoadConsentForm")); }

// With a latency of 0.1 the start-up steps fall at known times: the update is answered at about
// 0.1 s and the form load it leads to at about 0.2 s. The times at which tests stop or press rely
// on this spacing, so changing the latency means revisiting them.
consent::ConsentSdkSettings Player(bool inEea, const char* device = kOtherDevice) {
    consent::ConsentSdkSettings settings;
    settings.playerInEea = inEea;
    settings.deviceHashedId = device;
    settings.latency = 0.1;
    settings.settleEachFrame = true;
    return settings;
}

// A world whose build settings list the developers' test device.
struct ConsentRig {
    LogCapture log;
    World world;
    AdsConfig config;
    // Declared last so that it is destroyed first, while the world it was built on still exists.
    std::unique_ptr<consent::ConsentSdk> sdk;

    // Both services are provided here, before AddManager can create a component that needs them,
    // and the device list is filled in before the config is handed over.
    explicit ConsentRig(const consent::ConsentSdkSettings& settings)
        : sdk(std::make_unique<consent::ConsentSdk>(world, settings)) {
        config.testDeviceHashedIds = {kTestDevice};
        world.Provide(*sdk);
        world.Provide(config);
    }
    ConsentManager& AddManager() { return world.CreateObject("Consent").AddComponent<ConsentManager>(); }
    // The clock is a sum of 1/60 steps, which can end a hair below the target. The 1e-9 margin
    // stops that rounding from costing an extra frame: 0.15 s is 9 frames, not 10.
    void RunUntil(double seconds) {
        while (world.time().realtimeSinceStartup + 1e-9 < seconds) world.Frame(kStep);
    }
    void RunFor(double seconds) { RunUntil(world.time().realtimeSinceStartup + seconds); }
    bool FormShown() const { return sdk->Overlay().has_value(); }
};

TEST(ConsentManager, UpdatesThenLoadsTheFormWhenThereIsOneAndShowsItOnlyWhileRequired) {
    struct Case {
        const char* name;
        consent::ConsentSdkSettings player;
        // Serves as the SDK's setting and as the expected result, because a form that can be
        // loaded is kept in _consentForm even when it is not shown.
        bool formAvailable;
        int loads;
        bool shown;
    };
    const std::vector<Case> cases{
        {"outside the EEA: not required", Player(false), true, 1, false},
        {"inside the EEA", Player(true), true, 1, true},
        {"the test device, placed in the EEA by the debug settings", Player(false, kTestDevice), true, 1, true},
        {"no form for this player", Player(true), false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        consent::ConsentSdkSettings settings = c.player;
        settings.formAvailable = c.formAvailable;
        ConsentRig rig(settings);
        ConsentManager& manager = rig.AddManager();

        // Halfway between the two answers: the update has arrived at about 0.1 s and the load is
        // due at about 0.2 s. The log line is therefore there already, while the form is still
        // null.
        rig.RunUntil(0.15);
        EXPECT_EQ(rig.log.Lines(), Loads(c.loads)) << "logged with the load request, before its answer";
        EXPECT_FALSE(manager._consentForm);
        rig.RunFor(1);
        EXPECT_EQ(rig.log.Lines(), Loads(c.loads));
        EXPECT_EQ(manager._consentForm != nullptr, c.formAvailable);
        // Loading and showing are separate decisions. Outside the EEA the form is loaded once and
        // kept, yet it must stay off the screen.
        EXPECT_EQ(rig.FormShown(), c.shown);
    }
}

TEST(ConsentManager, EitherChoiceInTheFormEndsTheLoopAfterOneMoreLoad) {
    for (ConsentChoice choice : {ConsentChoice::Consent, ConsentChoice::Refuse}) {
        SCOPED_TRACE(consent::ChoiceLabel(choice));
        ConsentRig rig(Player(true));
        ConsentManager& manager = rig.AddManager();
        rig.RunFor(0.5);
        ASSERT_TRUE(rig.FormShown());
        // Copied before the choice, because closing the form starts another load whose result
        // replaces the manager's field.
        const auto shownForm = manager._consentForm;

        ASSERT_TRUE(rig.sdk->Choose(choice));
        rig.RunFor(1);
        // One load at start-up and one after the close. The second form is not shown because the
        // status is Obtained by then, and that is what stops the loop.
        EXPECT_EQ(rig.log.Lines(), Loads(2));
        EXPECT_FALSE(rig.FormShown());
        EXPECT_NE(manager._consentForm, shownForm) << "the form loaded after the close is kept";
        EXPECT_EQ(rig.sdk->GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(rig.sdk->StoredChoice(), choice);
    }
}

TEST(ConsentManager, AFormClosedWithoutAChoiceComesBackWhileConsentIsStillRequired) {
    ConsentRig rig(Player(true));
    rig.AddManager();
    rig.RunFor(0.5);
    // Dismissing stores no answer, so consent stays required and each close leads to another load
    // and another showing. After close n the log holds n + 1 loads, counting the one at start-up:
    // 2, 3 and then 4.
    for (int close = 1; close <= 3; ++close) {
        ASSERT_TRUE(rig.sdk->Dismiss()) << "close " << close;
        rig.RunFor(0.5);
        EXPECT_TRUE(rig.FormShown()) << "close " << close;
        EXPECT_EQ(rig.log.Lines(), Loads(close + 1));
    }
}

TEST(ConsentManager, AnErrorOfTheSdkIsLoggedAndEndsTheFlow) {
    const FormError error{2, "Network error."};
    struct Case {
        const char* name;
        // A pointer to the settings field that holds the fault, so one test body can make any of
        // the three stages fail.
        std::optional<FormError> consent::ConsentSdkSettings::*fault;
        // The lines before the error show how far the flow got: none for a failed update, the load
        // request for a failed load, and OnShowForm as well for a failed showing.
        std::vector<LogLine> lines;
    };
    const std::vector<Case> cases{
        {"update", &consent::ConsentSdkSettings::updateError, {Error("FormError 2: Network error.")}},
        {"form load", &consent::ConsentSdkSettings::loadError,
         {Info("LoadConsentForm"), Error("FormError 2: Network error.")}},
        {"form show", &consent::ConsentSdkSettings::showError,
         {Info("LoadConsentForm"), Info("OnShowForm"), Error("FormError 2: Network error.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        consent::ConsentSdkSettings settings = Player(true);
        settings.*c.fault = error;
        ConsentRig rig(settings);
        rig.AddManager();
        // Two seconds is room for about twenty answers at 0.1 s each, so a flow that tried again
        // after the error would add lines and fail the exact comparison.
        rig.RunFor(2);
        EXPECT_EQ(rig.log.Lines(), c.lines);
        EXPECT_FALSE(rig.FormShown());
    }
}

// "Change my choice": the form comes back once, whatever the status, and the new answer stands.
TEST(ConsentManager, ChangeChoiceShowsTheFormAgainAndTheNewAnswerIsStored) {
    struct Case {
        const char* name;
        consent::ConsentSdkSettings player;
        std::optional<ConsentChoice> first;  // answered in the form that start-up showed
    };
    const std::vector<Case> cases{
        {"after consenting", Player(true), ConsentChoice::Consent},
        {"where consent is not required", Player(false), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentRig rig(c.player);
        ConsentManager& manager = rig.AddManager();
        rig.RunFor(0.5);
        if (c.first) {
            ASSERT_TRUE(rig.sdk->Choose(*c.first));
        }
        rig.RunFor(0.5);
        ASSERT_FALSE(rig.FormShown());
        // With nothing required and no form on screen, a form that appears after this point can
        // only come from the press.
        ASSERT_NE(rig.sdk->GetConsentStatus(), ConsentStatus::Required);

        manager.ChangeChoice();
        manager.ChangeChoice();  // a second press while the form loads changes nothing
        rig.RunFor(0.5);
        ASSERT_TRUE(rig.FormShown());
        manager.ChangeChoice();  // nor while it is on screen
        ASSERT_TRUE(rig.sdk->Choose(ConsentChoice::Refuse));
        rig.RunFor(1);
        EXPECT_FALSE(rig.FormShown()) << "shown once: the answer ends the requirement";
        EXPECT_EQ(rig.sdk->StoredChoice(), ConsentChoice::Refuse);
        // After consenting there are four loads: start-up, after its close, the press, and after
        // the second close. Where consent is not required no start-up form was closed, which
        // leaves three. The two ignored presses add none.
        EXPECT_EQ(rig.log.Lines(), Loads(c.first ? 4 : 3));
    }
}

// A press before the start-up form is ready rides on the answer on its way: that form shows, once,
// and no second form is loaded to be refused over it.
TEST(ConsentManager, ChangeChoicePressedWhileTheStartUpFormIsOnItsWayShowsThatFormOnce) {
    struct Case {
        const char* name;
        bool required;
        double pressedAt;  // seconds after the start; each answer takes 0.1
    };
    const std::vector<Case> cases{
        {"while the consent information updates", true, 0.05},
        {"while the form loads", true, 0.15},
        {"while the form loads, where consent is not required", false, 0.15},
        {"while the consent information updates, where consent is not required", false, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentRig rig(Player(c.required));
        ConsentManager& manager = rig.AddManager();
        rig.RunUntil(c.pressedAt);
        ASSERT_FALSE(rig.FormShown());
        manager.ChangeChoice();
        rig.RunFor(0.5);
        EXPECT_TRUE(rig.FormShown()) << "the press is not lost";
        // The exact count proves that the press started no load of its own. Where consent is not
        // required, the press is also the only reason that the form is shown.
        EXPECT_EQ(rig.log.Lines(), Loads(1)) << "one form loaded, and no error";

        ASSERT_TRUE(rig.sdk->Choose(ConsentChoice::Refuse));
        rig.RunFor(1);
        EXPECT_FALSE(rig.FormShown()) << "shown once";
        // The second load is the usual one after a close. The press has been used up by then, so
        // this form stays hidden.
        EXPECT_EQ(rig.log.Lines(), Loads(2));
        EXPECT_EQ(rig.sdk->StoredChoice(), ConsentChoice::Refuse);
    }
}

TEST(ConsentManager, ChangeChoiceWithoutConsentInformationAsksForItAgain) {
    consent::ConsentSdkSettings settings = Player(true);
    // The fault stays in the settings, so every update in this test fails and the manager never
    // gets as far as loading a form.
    settings.updateError = FormError{2, "Network error."};
    ConsentRig rig(settings);
    ConsentManager& manager = rig.AddManager();
    rig.RunFor(0.5);
    ASSERT_EQ(rig.log.Lines(), std::vector<LogLine>{Error("FormError 2: Network error.")});
    manager.ChangeChoice();
    rig.RunFor(0.5);
    EXPECT_EQ(rig.log.Lines(), std::vector<LogLine>(2, Error("FormError 2: Network error.")));
    EXPECT_FALSE(rig.FormShown());
    manager.ChangeChoice();  // the failed update ended that press: this one asks again
    rig.RunFor(0.5);
    // One error from start-up and one from each of the two presses. A press still marked as
    // pending after its failure would have swallowed the last one and left the count at 2.
    EXPECT_EQ(rig.log.Lines().size(), 3u);
}

TEST(ConsentManager, EachLoadOfItsSceneRunsTheWholeFlowAgain) {
    ConsentRig rig(Player(true));
    CodeScenes scenes;
    scenes.build = [](World& world) { world.CreateObject("Consent").AddComponent<ConsentManager>(); };
    rig.world.SetSceneSource(scenes);
    rig.world.SetSceneList({{0, "menu", "menu.json"}});
    ASSERT_TRUE(rig.world.LoadSceneNow("menu"));
    rig.RunFor(0.5);
    ASSERT_TRUE(rig.FormShown());
    ASSERT_TRUE(rig.sdk->Dismiss());
    rig.RunFor(0.5);
    ASSERT_TRUE(rig.sdk->Choose(ConsentChoice::Consent));
    rig.RunFor(0.5);
    // Start-up, the dismissal and the choice account for one load each, so the fourth line below
    // can only come from the reloaded scene.
    ASSERT_EQ(rig.log.Lines(), Loads(3));

    ASSERT_TRUE(rig.world.LoadScene("menu"));
    rig.RunFor(0.5);
    EXPECT_EQ(rig.log.Lines(), Loads(4)) << "updated and loaded again";
    EXPECT_FALSE(rig.FormShown()) << "the choice kept by the SDK ends the requirement";
    // Looked up afresh because the scene's build function creates a new manager on each load.
    ConsentManager* second = rig.world.FindObjectOfType<ConsentManager>();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->_consentForm);
}

}  // namespace
}  // namespace skid
