/*
 * Takes the consent SDK through its sequence of Update, LoadConsentForm, Show and then Choose or
 * Dismiss. Results come back through callbacks as simulated time passes, so the tests step a World
 * between calls and record each result as text. Status, overlay and stored choice are checked
 * along the way. A storage file is what carries a choice from one ConsentSdk to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/ads_sdk/SdkFixture.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid::consent {
namespace {

using ads::EventRecorder;
using Lines = std::vector<std::string>;
// Settings gives this id to the device and Request can list it, which together make the device a
// test device.
constexpr const char* kDevice = "3F2B8C1D-6A4E-4B7F-9D21-0C5E8A7B6F43";

// The latency of 0.1 s sets the waits in the tests: 0.05 s is too short for an answer and 0.2 s is
// ample. The player's region stays at its default here, and the form tests count on consent being
// required there.
ConsentSdkSettings Settings() {
    ConsentSdkSettings settings;
    settings.deviceHashedId = kDevice;
    settings.latency = 0.1;
    settings.settleEachFrame = true;
    return settings;
}

ConsentRequestParameters Request(DebugGeography geography = DebugGeography::Disabled, bool listed = false,
                                 bool underAge = false) {
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = underAge;
    request.consentDebugSettings.debugGeography = geography;
    // The device's own id comes second, so a match has to look past the first entry.
    if (listed) request.consentDebugSettings.testDeviceHashedIds = {"00000000-0000-0000-0000-000000000000", kDevice};
    return request;
}

// Turns a callback's result into one comparable string: no error reads "ok", and code 2 with
// "Network error." reads "FormError 2: Network error."
std::string Describe(const std::optional<FormError>& error) { return error ? error->Describe() : "ok"; }

// The world belongs to the fixture and so outlives each ConsentSdk that a test body builds on it.
struct ConsentSdkTest : ::testing::Test {
    World world;

    // Rounds up to whole frames, so 0.02 s is 1.2 frames and runs as two.
    void RunFor(double seconds) {
        for (int i = 0; i < static_cast<int>(std::ceil(seconds * 60)); ++i) world.Frame(1.0 / 60);
    }
    // Updates and loads a form, as a player in the European Economic Area.
    std::shared_ptr<ConsentForm> LoadedForm(ConsentSdk& sdk) {
        std::shared_ptr<ConsentForm> form;
        sdk.Update(Request(), [](auto) {});
        RunFor(0.2);
        // The callback writes to a local variable, so it must have run before this function
        // returns; the wait below is twice the latency. The form stays null if loading fails,
        // which callers check where it matters.
        sdk.LoadConsentForm([&](auto loaded, auto) { form = loaded; });
        RunFor(0.2);
        return form;
    }
};

TEST_F(ConsentSdkTest, StatusFollowsTheRegionTheDebugSettingsOfATestDeviceAndTheUnderAgeTag) {
    struct Case {
        const char* name;
        bool playerInEea;
        ConsentRequestParameters request;
        ConsentStatus status;
    };
    // The debug geography overrides the player's real region, in both directions, but only when
    // the device is listed. The under-age tag turns the requirement off even inside the EEA.
    const std::vector<Case> cases{
        {"player in the EEA", true, Request(), ConsentStatus::Required},
        {"player outside", false, Request(), ConsentStatus::NotRequired},
        {"test device placed in the EEA", false, Request(DebugGeography::EEA, true), ConsentStatus::Required},
        {"unlisted device ignores debug settings", false, Request(DebugGeography::EEA, false),
         ConsentStatus::NotRequired},
        {"test device placed outside", true, Request(DebugGeography::NotEEA, true), ConsentStatus::NotRequired},
        {"under the age of consent", true, Request(DebugGeography::Disabled, false, true), ConsentStatus::NotRequired},
    };
    for (const Case& c : cases) {
        ConsentSdkSettings settings = Settings();
        settings.playerInEea = c.playerInEea;
        ConsentSdk sdk(world, settings);
        EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Unknown) << c.name;
        EXPECT_FALSE(sdk.IsConsentFormAvailable()) << "not known before the update: " << c.name;
        EventRecorder completions;
        sdk.Update(c.request, [&](std::optional<FormError> error) { completions.Add(Describe(error)); });
        RunFor(0.05);
        EXPECT_EQ(completions.Lines(), Lines{}) << "the answer takes its latency: " << c.name;
        // Together with the 0.05 s already run this makes 0.15 s, past the latency of 0.1 s.
        RunFor(0.1);
        EXPECT_EQ(completions.Lines(), Lines{"ok"}) << c.name;
        // Completions arrive off the main thread, so a caller that touches game objects has to
        // hand the result over itself.
        EXPECT_FALSE(completions.AnyOnMainThread()) << c.name;
        EXPECT_EQ(sdk.GetConsentStatus(), c.status) << c.name;
        // A form is on offer after a successful update even where consent is not required.
        EXPECT_TRUE(sdk.IsConsentFormAvailable()) << c.name;
    }
}

TEST_F(ConsentSdkTest, AShownFormClosesWithAChoiceOrWithout) {
    struct Case {
        const char* name;
        std::optional<ConsentChoice> choice;  // none: the close button
        ConsentStatus after;
    };
    // Either choice counts as obtained, refusal included. Closing without one leaves the status at
    // required and stores nothing, so the player can be asked again.
    for (const Case& c : {Case{"consent", ConsentChoice::Consent, ConsentStatus::Obtained},
                          Case{"refuse", ConsentChoice::Refuse, ConsentStatus::Obtained},
                          Case{"closed", std::nullopt, ConsentStatus::Required}}) {
        ConsentSdk sdk(world, Settings());
        auto form = LoadedForm(sdk);
        ASSERT_TRUE(form) << c.name;
        EventRecorder closed;
        form->Show([&](std::optional<FormError> error) { closed.Add(Describe(error)); });
        // The overlay is up as soon as Show returns, with no frame in between, whereas the closing
        // callback needs frames to arrive.
        const auto overlay = sdk.Overlay();
        ASSERT_TRUE(overlay) << c.name;
        EXPECT_EQ(overlay->choices, (std::vector<ConsentChoice>{ConsentChoice::Consent, ConsentChoice::Refuse}));
        EXPECT_TRUE(c.choice ? sdk.Choose(*c.choice) : sdk.Dismiss()) << c.name;
        EXPECT_FALSE(sdk.Overlay()) << c.name;
        EXPECT_FALSE(sdk.Dismiss()) << "nothing left to close: " << c.name;
        RunFor(0.02);
        EXPECT_EQ(closed.Lines(), Lines{"ok"}) << c.name;
        EXPECT_EQ(sdk.GetConsentStatus(), c.after) << c.name;
        EXPECT_EQ(sdk.StoredChoice(), c.choice) << c.name;

        // A form can be shown once, even if it was closed without a choice. The second Show puts
        // up no overlay and reports its error through the callback; the recorder still holds the
        // first "ok", hence the look at the last line.
        form->Show([&](std::optional<FormError> error) { closed.Add(Describe(error)); });
        RunFor(0.02);
        EXPECT_EQ(closed.Lines().back(), "FormError 3: This consent form has already been shown: load a new one.");
        EXPECT_FALSE(sdk.Overlay());
    }
}

// Each block clears the error of the stage before it, because a failed update would keep the test
// from reaching the load, and a failed load from reaching the show.
TEST_F(ConsentSdkTest, SettingsInjectErrorsIntoUpdateLoadAndShow) {
    ConsentSdkSettings settings = Settings();
    settings.updateError = FormError{2, "Network error."};
    {
        ConsentSdk sdk(world, settings);
        EventRecorder seen;
        sdk.Update(Request(), [&](auto error) { seen.Add(Describe(error)); });
        RunFor(0.2);
        EXPECT_EQ(seen.Lines(), Lines{"FormError 2: Network error."});
        EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Unknown);
    }
    settings.updateError.reset();
    settings.loadError = FormError{1, "Form unavailable."};
    {
        ConsentSdk sdk(world, settings);
        EventRecorder seen;
        sdk.Update(Request(), [](auto) {});
        RunFor(0.2);
        // The prefix would reveal a form handed over along with an error; the expected line has
        // none, so the form must be null.
        sdk.LoadConsentForm([&](auto form, auto error) { seen.Add(std::string(form ? "form, " : "") + Describe(error)); });
        RunFor(0.2);
        EXPECT_EQ(seen.Lines(), Lines{"FormError 1: Form unavailable."});
    }
    settings.loadError.reset();
    settings.showError = FormError{3, "Cannot present."};
    {
        ConsentSdk sdk(world, settings);
        auto form = LoadedForm(sdk);
        ASSERT_TRUE(form);
        EventRecorder seen;
        form->Show([&](auto error) { seen.Add(Describe(error)); });
        // A failed Show leaves no overlay behind, and its error still comes through the callback.
        EXPECT_FALSE(sdk.Overlay());
        RunFor(0.02);
        EXPECT_EQ(seen.Lines(), Lines{"FormError 3: Cannot present."});
    }
}

TEST_F(ConsentSdkTest, TheChoiceIsKeptInTheSdksOwnFileAcrossRuns) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Leftovers are removed, and the folder is not created here, so storing the choice has to
    // create it.
    const auto folder = std::filesystem::temp_directory_path() / ("skidline-consent-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ConsentSdkSettings settings = Settings();
    settings.storageFile = folder / "consent";
    {
        ConsentSdk sdk(world, settings);
        auto form = LoadedForm(sdk);
        form->Show([](auto) {});
        sdk.Choose(ConsentChoice::Refuse);
        RunFor(0.02);
    }
    {
        // The first SDK is gone by now, so this one can know the choice only from the file. It has
        // it right after construction, before any update, but the status becomes obtained only
        // through Update.
        ConsentSdk sdk(world, settings);
        EXPECT_EQ(sdk.StoredChoice(), ConsentChoice::Refuse);
        sdk.Update(Request(), [](auto) {});
        RunFor(0.2);
        EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Obtained) << "a player who chose is not asked again";
        // Reset takes effect at once, without a frame: the status is unknown again and the file is
        // gone.
        sdk.Reset();
        EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Unknown);
    }
    EXPECT_FALSE(std::filesystem::exists(settings.storageFile)) << "reset forgets the record";
    std::ofstream(settings.storageFile) << "garbled";
    // The temporary SDK reads the record as it is constructed and is destroyed before the folder
    // is removed.
    EXPECT_FALSE(ConsentSdk(world, settings).StoredChoice()) << "an unreadable record counts as none";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace skid::consent
