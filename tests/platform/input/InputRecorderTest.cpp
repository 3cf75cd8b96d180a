// Recording a run as an input script and playing the recording back, on a small menu read from
// scene text: the replay does what the run did, and recording the replay gives the same script.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScriptSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;

constexpr const char* kMenu = R"({ "name": "menu", "objects": [
    { "name": "Canvas", "children": [
        { "name": "Status", "components": [ { "type": "Text", "text": "idle" } ] },
        { "name": "Start", "components": [ { "type": "Button",
            "onClick": [ { "object": "Canvas/Status", "component": "Text", "op": "SetText", "arg": "started" } ] } ] },
        { "name": "Sky", "components": [ { "type": "Dropdown", "options": ["day", "dusk", "night"] } ] },
        { "name": "Volume", "components": [ { "type": "Slider", "maxValue": 10 } ] } ] } ] })";

// Stands in for the drawn UI: a left-button release over nothing in particular presses Start,
// as a click on the drawn button would, at the UI's step of the frame.
class ReleasePressesStart : public WorldSystem {
public:
    explicit ReleasePressesStart(const Input& input) : input_(input) {}
    void Render(World& world) override {
        if (input_.GetMouseButtonUp(0)) world.Find("Canvas/Start")->GetComponent<Button>()->Click();
    }

private:
    const Input& input_;
};

// One run of the menu: the script plays, the recorder listens.
struct MenuRun {
    ComponentRegistry registry;
    AssetCatalog assets;
    SceneLoader loader{registry, assets, "assets"};
    Input input;
    World world;
    std::unique_ptr<InputScriptSystem> script;
    InputRecorder recorder{input};
    ReleasePressesStart ui{input};

    explicit MenuRun(std::string_view text) {
        RegisterUiComponents(registry);
        std::string error;
        auto scene = loader.PrepareText("menu.json", kMenu, error);
        EXPECT_TRUE(scene) << error;
        if (scene) scene->Build(world);
        InputScriptResult parsed = InputScript::Parse(text, "run.json");
        EXPECT_TRUE(parsed.ok()) << parsed.error();
        if (!parsed.ok()) return;
        script = std::make_unique<InputScriptSystem>(std::move(parsed).script(), input);
        world.AddSystem(*script);
        world.AddSystem(recorder);
        world.AddSystem(ui);
        world.Provide<UiActionListener>(recorder);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }
    std::string State() const {
        return world.Find("Canvas/Status")->GetComponent<Text>()->text + " sky " +
               std::to_string(world.Find("Canvas/Sky")->GetComponent<Dropdown>()->value()) + " volume " +
               std::to_string(world.Find("Canvas/Volume")->GetComponent<Slider>()->value()) + " throttle " +
               std::to_string(input.GetAxis("Vertical")) + " space " + std::to_string(input.GetKey(Key::Space));
    }
};

constexpr const char* kPlayed = R"({ "events": [
    { "time": 0.1, "axes": { "Vertical": 0.75 }, "hold": ["Space"] },
    { "time": 0.2, "pick": { "path": "Canvas/Sky", "option": "night" }, "mouse": { "x": 12.5, "y": 40 } },
    { "time": 0.3, "slide": { "path": "Canvas/Volume", "value": 3.5 }, "hold": [], "press": ["R"] },
    { "time": 0.4, "mouse": { "hold": [1] } },
    { "time": 0.5, "mouse": { "hold": [] } },
    { "time": 0.6, "axes": { "Vertical": 0.25 }, "hold": ["Space", "W"] } ] })";

TEST(InputRecorder, ARecordingReplaysTheRunAndRecordsAgainAsItself) {
    MenuRun first(kPlayed);
    first.Frames(60);
    EXPECT_EQ(first.State(), "idle sky 2 volume 3.500000 throttle 0.250000 space 1");
    const std::string recording = first.recorder.ScriptText();

    MenuRun replay(recording);
    replay.Frames(60);
    EXPECT_EQ(replay.State(), first.State());
    EXPECT_EQ(replay.recorder.ScriptText(), recording);

    // The recording says what happened, in the frames it happened.
    const auto& e = first.recorder.events();
    auto find = [&](auto has) { return std::find_if(e.begin(), e.end(), has); };
    auto pick = find([](const InputScriptEvent& x) { return x.pick.has_value(); });
    ASSERT_NE(pick, e.end());
    EXPECT_EQ(pick->pick->path, "Canvas/Sky");
    EXPECT_EQ(pick->pick->index, 2);
    EXPECT_NEAR(pick->time, 12 * kStep, 1e-9);
    auto right = find([](const InputScriptEvent& x) { return x.mouseHold == std::vector<int>{1}; });
    ASSERT_NE(right, e.end());  // a press no element took stays a press
    EXPECT_NEAR(right->time, 24 * kStep, 1e-9);
}

// A click on the drawn UI is stored as a click by path, without the mouse press that made it.
TEST(InputRecorder, AMousePressThatPressedAnElementIsRecordedAsTheClickAlone) {
    MenuRun run(R"({ "events": [
        { "time": 0.1, "mouse": { "x": 640, "y": 360, "hold": [0] } },
        { "time": 0.3, "mouse": { "hold": [] } } ] })");
    run.Frames(30);
    EXPECT_EQ(run.State().substr(0, 7), "started");
    std::vector<std::string> seen;
    for (const InputScriptEvent& e : run.recorder.events()) {
        EXPECT_FALSE(e.mouseHold) << "at " << e.time;
        if (e.click) seen.push_back(*e.click);
    }
    EXPECT_EQ(seen, std::vector<std::string>{"Canvas/Start"});

    // Replayed, with the same stand-in UI taking the replayed mouse: pressed once, by path.
    MenuRun replay(run.recorder.ScriptText());
    int presses = 0;
    replay.world.Find("Canvas/Start")->GetComponent<Button>()->onClick.Add([&](const OpArg&) { ++presses; });
    replay.Frames(30);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(replay.State(), run.State());
}

// A tap quicker than a frame (down and up between two frames, as a window at a low frame rate
// sees it) is kept as a press: the replay shows it going down in the same frame.
TEST(InputRecorder, AKeyDownAndUpWithinOneFrameIsRecordedAsAPress) {
    struct Tap : WorldSystem {
        Input& input;
        explicit Tap(Input& i) : input(i) {}
        void PollEvents(World& world) override {
            input.BeginFrame();
            if (world.time().frameCount != 5) return;
            input.SetKey(Key::H, true);
            input.SetKey(Key::H, false);
        }
    };
    Input input;
    World world;
    Tap tap{input};
    InputRecorder recorder{input};
    world.AddSystem(tap);
    world.AddSystem(recorder);
    for (int i = 0; i < 8; ++i) world.Frame(kStep);
    ASSERT_EQ(recorder.events().size(), 1u);
    const InputScriptEvent& e = recorder.events()[0];
    EXPECT_EQ(e.press, std::vector<Key>{Key::H});
    EXPECT_FALSE(e.hold);
    EXPECT_NEAR(e.time, 5 * kStep, 1e-9);

    InputScriptResult replay = InputScript::Parse(recorder.ScriptText(), "tap.json");
    ASSERT_TRUE(replay.ok()) << replay.error();
    Input replayed;
    World again;
    InputScriptSystem player(std::move(replay).script(), replayed);
    again.AddSystem(player);
    for (int i = 0; i < 4; ++i) again.Frame(kStep);
    EXPECT_FALSE(replayed.GetKeyDown(Key::H));
    again.Frame(kStep);
    EXPECT_TRUE(replayed.GetKeyDown(Key::H));
}

// Each frame's step is kept, run-length coded, and each event says its frame, so that a replay
// steps and lands its events as the run did whatever its own clock does.
TEST(InputRecorder, RecordsEachFramesStepAndTheFrameOfEachEvent) {
    MenuRun run(R"({ "events": [ { "time": 0.05, "axes": { "Vertical": 1 } } ] })");
    for (double step : {0.02, 0.02, 0.02, 0.05, 0.02}) run.world.Frame(step);
    const auto& steps = run.recorder.steps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].count, 3);
    EXPECT_EQ(steps[0].seconds, 0.02);
    EXPECT_EQ(steps[1].count, 1);
    EXPECT_EQ(steps[1].seconds, 0.05);
    EXPECT_EQ(steps[2].count, 1);
    ASSERT_EQ(run.recorder.events().size(), 1u);
    EXPECT_EQ(run.recorder.events()[0].frame, 3);  // 0.06 s reaches 0.05

    InputScriptResult replay = InputScript::Parse(run.recorder.ScriptText(), "rec.json");
    ASSERT_TRUE(replay.ok()) << replay.error();
    EXPECT_EQ(replay.script().steppedFrames(), 5);
    EXPECT_EQ(replay.script().StepOf(4), 0.05);
    EXPECT_EQ(replay.script().events()[0].frame, 3);
}

}  // namespace
}  // namespace skid
