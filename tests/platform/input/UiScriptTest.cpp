// Input scripts that press buttons, pick drop-down entries and drag sliders by object path,
// on a small menu read from scene text, so the presses go through the bindings scene data made.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/InputScriptSystem.h"
#include "platform/log/Log.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace skid {
namespace {

// At this step an event at 0.1 s is due in frame 6 and one at 0.5 s in frame 30.
constexpr double kStep = 1.0 / 60.0;

// Start writes "started" into Canvas/Status; the sky drop-down and volume slider write theirs too.
constexpr const char* kMenu = R"({ "name": "menu", "objects": [
    { "name": "Canvas", "children": [
        { "name": "Status", "components": [ { "type": "Text", "text": "idle" } ] },
        { "name": "Menu", "children": [
            { "name": "Start", "components": [ { "type": "Button", "label": "Start",
                "onClick": [ { "object": "Canvas/Status", "component": "Text", "op": "SetText", "arg": "started" } ] } ] },
            { "name": "Locked", "components": [ { "type": "Button", "interactable": false,
                "onClick": [ { "object": "Canvas/Status", "component": "Text", "op": "SetText", "arg": "unlocked" } ] } ] },
            { "name": "Off", "components": [ { "type": "Button", "enabled": false } ] },
            { "name": "Sky", "components": [ { "type": "Dropdown", "options": ["day", "dusk", "night"],
                "onValueChanged": [ { "object": "Canvas/Status", "component": "Text", "op": "SetText", "arg": "sky" } ] } ] },
            { "name": "Volume", "components": [ { "type": "Slider", "maxValue": 10,
                "onValueChanged": [ { "object": "Canvas/Status", "component": "Text", "op": "SetText", "arg": "volume" } ] } ] },
            { "name": "Gauge", "components": [ { "type": "Slider", "maxValue": 10, "interactable": false } ] } ] },
        { "name": "Pause", "active": false, "children": [
            { "name": "Resume", "components": [ { "type": "Button" } ] } ] } ] } ] })";

// Builds the kMenu scene in its constructor and plays script events on it. Tests read the outcome
// from the components themselves and from the system's failure().
struct UiScript : ::testing::Test {
    ComponentRegistry registry;
    AssetCatalog assets;
    // Built from registry and assets, so it has to be declared after both of them.
    SceneLoader loader{registry, assets, "assets"};
    Input input;
    World world;
    std::unique_ptr<InputScriptSystem> system;

    UiScript() {
        // Has to come before PrepareText, as the scene names Text, Button, Dropdown and Slider
        // components that the loader looks for in the registry.
        RegisterUiComponents(registry);
        std::string error;
        auto scene = loader.PrepareText("menu.json", kMenu, error);
        // ASSERT_TRUE returns from its function and so cannot be used in a constructor.
        // EXPECT_TRUE reports the failure and the if keeps a null scene from being built.
        EXPECT_TRUE(scene) << error;
        if (scene) scene->Build(world);
    }
    // Takes the inside of the events array, one or more objects with commas between them, and adds
    // the rest of the script around it. A second call replaces system, so the old one first has to
    // be taken out of the world with RemoveSystem.
    void Play(std::string_view events) {
        InputScriptResult parsed = InputScript::Parse("{ \"events\": [" + std::string(events) + "] }", "x");
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        // The third argument is the name that failure() and log lines begin with. The "x" above is
        // used for parse errors.
        system = std::make_unique<InputScriptSystem>(std::move(parsed).script(), input, "menu-run.json");
        world.AddSystem(*system);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }
    // This helper and the two below follow pointers unchecked, so they need the scene to be built
    // and the objects to keep these paths.
    std::string status() const { return world.Find("Canvas/Status")->GetComponent<Text>()->text; }
    Dropdown& sky() const { return *world.Find("Canvas/Menu/Sky")->GetComponent<Dropdown>(); }
    Slider& volume() const { return *world.Find("Canvas/Menu/Volume")->GetComponent<Slider>(); }
};

// A player's click lands while the UI is drawn; a scripted one lands at that step of its frame.
TEST_F(UiScript, AClickFiresTheButtonsBindingsInTheFrameOfItsEvent) {
    Play(R"({ "time": 0.5, "click": "Canvas/Menu/Start" })");
    // Frame 29 ends at 0.483 s, too early for the event. Frame 30 reaches 0.5 s, and the binding
    // has written its text by the time Frame returns.
    Frames(29);
    EXPECT_EQ(status(), "idle");
    Frames(1);
    EXPECT_EQ(status(), "started");
    EXPECT_EQ(system->failure(), "");
}

TEST_F(UiScript, APickChoosesAnEntryByIndexOrByItsText) {
    // Entries count from 0, so "night" is entry 2 of day, dusk and night, and index 1 is dusk. The
    // second event is due in frame 6, within the six frames run after the first check.
    Play(R"({ "time": 0, "pick": { "path": "Canvas/Menu/Sky", "option": "night" } },
            { "time": 0.1, "pick": { "path": "Canvas/Menu/Sky", "index": 1 } })");
    Frames(1);
    EXPECT_EQ(sky().value(), 2);
    // The status text comes from the drop-down's onValueChanged binding, so a scripted pick
    // notifies listeners and does more than store a value.
    EXPECT_EQ(status(), "sky");
    Frames(6);
    EXPECT_EQ(sky().value(), 1);
    EXPECT_EQ(sky().shownText(), "dusk");
}

TEST_F(UiScript, ASlideSetsTheValueWithinTheSlidersRangeAsADragWould) {
    // Volume has a maxValue of 10, so 4 is taken as it is and 25 ends up as 10.
    Play(R"({ "time": 0, "slide": { "path": "Canvas/Menu/Volume", "value": 4 } },
            { "time": 0.1, "slide": { "path": "Canvas/Menu/Volume", "value": 25 } })");
    Frames(1);
    EXPECT_EQ(volume().value(), 4.0f);
    EXPECT_EQ(status(), "volume");
    Frames(6);
    EXPECT_EQ(volume().value(), 10.0f);
}

// As for a player: a locked button or a gauge takes the press and nothing happens.
TEST_F(UiScript, ALockedButtonOrAGaugeIgnoresThePressWithoutFailingTheRun) {
    // The echo setting is shared by the whole process, so it is switched back on as soon as the
    // frame has run. LogCapture receives the lines while echo is off.
    Log::SetEcho(false);
    LogCapture log;
    // One event may carry several actions. Both targets are present and shown but not
    // interactable, which is logged as information and does not fail the run, unlike a missing or
    // hidden element.
    Play(R"({ "time": 0, "click": "Canvas/Menu/Locked", "slide": { "path": "Canvas/Menu/Gauge", "value": 3 } })");
    Frames(1);
    Log::SetEcho(true);
    // The Locked button's binding would have written "unlocked", so "idle" shows that it did not
    // fire.
    EXPECT_EQ(status(), "idle");
    EXPECT_EQ(world.Find("Canvas/Menu/Gauge")->GetComponent<Slider>()->value(), 0.0f);
    EXPECT_EQ(system->failure(), "");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "menu-run.json: event 0 clicks 'Canvas/Menu/Locked', which does not take clicks now"));
}

// A full-screen advertisement pauses the application and covers every element.
TEST_F(UiScript, APressWhileTheApplicationIsPausedFailsTheRun) {
    Play(R"({ "time": 0, "click": "Canvas/Menu/Start" })");
    // The event at time 0 is due in the very first frame, so the pause has to be set before
    // Frames. The system is still stepped while the application is paused, which is how the
    // failure gets reported.
    world.SetApplicationPaused(true);
    Frames(1);
    EXPECT_EQ(status(), "idle");
    EXPECT_EQ(system->failure(),
              R"(menu-run.json: event 0, "click": 'Canvas/Menu/Start' is covered: the application is paused (a full-screen advertisement shows))");
}

// The consent form holds the game's input while it covers the screen: no element can be pressed.
TEST_F(UiScript, APressWhileTheConsentFormHoldsTheInputFailsTheRun) {
    Play(R"({ "time": 0, "click": "Canvas/Menu/Start" })");
    // Set on the same Input that the system was given. The application is not paused here, so the
    // block alone is enough to refuse the click.
    input.SetBlocked(true);
    Frames(1);
    EXPECT_EQ(status(), "idle");
    EXPECT_EQ(system->failure(),
              R"(menu-run.json: event 0, "click": 'Canvas/Menu/Start' is covered: the game's input is held (the consent form shows))");
}

// A failing action and the failure text it has to cause. The event is a JSON fragment without
// braces, so that the test can place it after a time field.
struct Miss {
    const char* event;
    const char* failure;
};

// The element must be there and shown at the event's moment; the failure names event and path.
TEST_F(UiScript, AMissingOrHiddenElementFailsTheRunNamingTheEventAndThePath) {
    // Hidden has two causes here: Resume lies under the inactive Pause object, while Off is in a
    // visible menu but its Button is disabled. Index 3 is the first one past the three sky
    // entries. The messages say event 1 because the fragment is put second in the script.
    const Miss cases[] = {
        {R"("click": "Canvas/Menu/Begin")", R"(menu-run.json: event 1, "click": no object at 'Canvas/Menu/Begin')"},
        {R"("click": "Canvas/Menu/Sky")", R"(menu-run.json: event 1, "click": 'Canvas/Menu/Sky' has no Button)"},
        {R"("click": "Canvas/Pause/Resume")", R"(menu-run.json: event 1, "click": 'Canvas/Pause/Resume' is hidden)"},
        {R"("click": "Canvas/Menu/Off")", R"(menu-run.json: event 1, "click": 'Canvas/Menu/Off' is hidden)"},
        {R"("pick": { "path": "Canvas/Menu/Start", "index": 0 })",
         R"(menu-run.json: event 1, "pick": 'Canvas/Menu/Start' has no Dropdown)"},
        {R"("pick": { "path": "Canvas/Menu/Sky", "index": 3 })",
         R"(menu-run.json: event 1, "pick": 'Canvas/Menu/Sky' has no entry 3 among its 3)"},
        {R"("pick": { "path": "Canvas/Menu/Sky", "option": "noon" })",
         R"(menu-run.json: event 1, "pick": 'Canvas/Menu/Sky' has no entry 'noon' among its 3)"},
        {R"("slide": { "path": "Canvas/Status", "value": 1 })",
         R"(menu-run.json: event 1, "slide": 'Canvas/Status' has no Slider)"},
    };
    for (const Miss& c : cases) {
        // The world still refers to the system of the case before, and Play destroys that one when
        // it assigns the new, so it has to be removed first. In the first case system is null and
        // there is nothing to remove.
        if (system) world.RemoveSystem(*system);
        // All three events are due in the same frame: a click that works, the failing action, then
        // a pick of entry 2. If the run went on after the failure, sky would read 2 and not 0.
        Play(std::string(R"({ "time": 0, "click": "Canvas/Menu/Start" }, { "time": 0, )") + c.event +
             R"( }, { "time": 0, "pick": { "path": "Canvas/Menu/Sky", "index": 2 } })");
        Frames(1);
        EXPECT_EQ(system->failure(), c.failure) << c.event;
        EXPECT_EQ(sky().value(), 0) << "an event after the failing one ran: " << c.event;
        // The cases share one world. Should a case fail and leave sky at 2, this keeps the next
        // one from failing for the same reason.
        sky().SetValue(0);
    }
}

// There is no scene here, so the paths are simply read as text; whether an object exists is found
// out when the event is played.
TEST(UiScriptParse, ReadsClickPickSlideAndScreenshot) {
    InputScriptResult r = InputScript::Parse(R"({ "events": [
        { "time": 0, "click": "Canvas/Garage/NextCar" },
        { "time": 1, "pick": { "path": "Canvas/Sky", "option": "dusk" }, "slide": { "path": "Canvas/Volume", "value": 0.5 } },
        { "time": 2, "pick": { "path": "Canvas/Sky", "index": 2 }, "screenshot": "shots/sky.png" } ] })",
                                             "garage.json");
    ASSERT_TRUE(r.ok()) << r.error();
    const auto& e = r.script().events();
    EXPECT_EQ(e[0].click, "Canvas/Garage/NextCar");
    EXPECT_FALSE(e[0].pick || e[0].slide);
    // Fatal on failure, because the lines below read through both pick and slide.
    ASSERT_TRUE(e[1].pick && e[1].slide);
    EXPECT_EQ(e[1].pick->path, "Canvas/Sky");
    EXPECT_EQ(e[1].pick->option, "dusk");
    // pick takes an entry by its text or by its index, and the one that was not given stays unset.
    EXPECT_FALSE(e[1].pick->index);
    EXPECT_EQ(e[1].slide->path, "Canvas/Volume");
    EXPECT_EQ(e[1].slide->value, 0.5f);
    EXPECT_EQ(e[2].pick->index, 2);
    EXPECT_EQ(e[2].screenshot, "shots/sky.png");
    EXPECT_FALSE(e[1].screenshot);
}

TEST(UiScriptParse, FaultsInUiFieldsAreRefusedNamingEventAndField) {
    // A fragment for the script's single event, and the complete message of its refusal.
    struct Fault {
        const char* event;
        const char* message;
    };
    // For pick, index and option exclude each other, so giving neither and giving both lead to the
    // same message. A wrong value is reported under its own field, such as "pick"."index", while a
    // missing one is reported under pick or slide itself.
    const Fault faults[] = {
        {R"("click": 3)", R"(s.json: event 0, "click": expected the object path of a UI element, got 3)"},
        {R"("click": "")", R"(s.json: event 0, "click": expected the object path of a UI element, got "")"},
        {R"("pick": "Canvas/Sky")",
         R"(s.json: event 0, "pick": expected an object with "path" and "index" or "option", got "Canvas/Sky")"},
        {R"("pick": { "index": 1 })", R"(s.json: event 0, "pick": missing "path")"},
        {R"("pick": { "path": "Sky" })", R"(s.json: event 0, "pick": needs one of "index" or "option")"},
        {R"("pick": { "path": "Sky", "index": 1, "option": "dusk" })",
         R"(s.json: event 0, "pick": needs one of "index" or "option")"},
        {R"("pick": { "path": "Sky", "index": -1 })",
         R"(s.json: event 0, "pick"."index": expected an entry number from 0, got -1)"},
        {R"("pick": { "path": "Sky", "option": 2 })",
         R"(s.json: event 0, "pick"."option": expected the text of an entry, got 2)"},
        {R"("pick": { "path": "Sky", "entry": 2 })", R"(s.json: event 0, "pick"."entry": unknown field)"},
        {R"("slide": { "path": "Volume" })", R"(s.json: event 0, "slide": missing "value")"},
        {R"("slide": { "value": 1 })", R"(s.json: event 0, "slide": missing "path")"},
        {R"("screenshot": "")", R"(s.json: event 0, "screenshot": expected a file name, got "")"},
        {R"("screenshot": ["a.png"])", R"(s.json: event 0, "screenshot": expected a file name, got ["a.png"])"},
        {R"("slide": { "path": "Volume", "value": "half" })",
         R"(s.json: event 0, "slide"."value": expected a number, got "half")"},
    };
    for (const Fault& f : faults) {
        // The fragment follows a valid time in the one event of the script, so the fault is the
        // fragment's own and each message says event 0.
        InputScriptResult r = InputScript::Parse(std::string(R"({ "events": [ { "time": 0, )") + f.event + " } ] }", "s.json");
        EXPECT_FALSE(r.ok()) << f.event;
        EXPECT_EQ(r.error(), f.message);
    }
}

}  // namespace
}  // namespace skid
