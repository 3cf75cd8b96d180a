/*
 * Plays JSON input scripts into an Input and checks, frame by frame, what can be read from it. The
 * fixture's Play parses a text and adds the resulting system to the world, Frames then steps that
 * world, and the tests read keys, axes and mouse from the shared Input. Play has to come before
 * Frames, since without it no script feeds the Input. The remaining tests call the parser alone:
 * they read back the events and steps of good texts, and compare the full message for a table of
 * bad ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/core/World.h"
#include "platform/input/InputScriptSystem.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;

// A world whose input comes from a script, stepped at the headless frame rate.
struct ScriptedWorld : ::testing::Test {
    Input input;
    World world;
    std::unique_ptr<InputScriptSystem> system;

    void Play(std::string_view text) {
        InputScriptResult parsed = InputScript::Parse(text, "drive.json");
        // A failed ASSERT returns from Play alone, so the test that called it carries on with no
        // system added.
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        system = std::make_unique<InputScriptSystem>(std::move(parsed).script(), input);
        world.AddSystem(*system);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }
};

// Frame 1 reaches time 0 and puts H down, frame 2 lets it go, and frame 3 clears the release edge.
// A press thus needs one frame beyond its own before the key is up again.
TEST_F(ScriptedWorld, APressIsDownForOneFrameAndUpInTheNext) {
    Play(R"({ "events": [ { "time": 0, "press": ["H"] } ] })");
    Frames(1);
    EXPECT_TRUE(input.GetKeyDown(Key::H));
    EXPECT_TRUE(input.GetKey(Key::H));
    Frames(1);
    EXPECT_FALSE(input.GetKey(Key::H));
    EXPECT_TRUE(input.GetKeyUp(Key::H));
    EXPECT_FALSE(input.GetKeyDown(Key::H));
    Frames(1);
    EXPECT_FALSE(input.GetKeyUp(Key::H));
    EXPECT_TRUE(system->finished());
}

TEST_F(ScriptedWorld, APressSurvivesAHoldReleaseLandingInTheSameFrame) {
    // Both later events fall due in frame 30, with the empty hold after the press. It may release
    // Space, which an earlier hold put down, but not R, which goes up in frame 31 as after a press
    // on its own.
    Play(R"({ "events": [ { "time": 0, "hold": ["Space"] },
                          { "time": 0.5, "press": ["R"] }, { "time": 0.5, "hold": [] } ] })");
    Frames(30);
    EXPECT_TRUE(input.GetKeyDown(Key::R));
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    Frames(1);
    EXPECT_TRUE(input.GetKeyUp(Key::R));
}

TEST_F(ScriptedWorld, HoldReplacesTheHeldSetAndEventsWithoutHoldKeepIt) {
    Play(R"({ "events": [ { "time": 0, "hold": ["Space", "W"] },
                          { "time": 0.25, "axes": { "Vertical": 1 } },
                          { "time": 0.5, "hold": ["W", "A"] } ] })");
    // 29 frames come to 0.483 s: the event at 0.25 s has been applied, and having no hold field it
    // left both keys down.
    Frames(29);
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKey(Key::A));
    // Frame 30 reaches 0.5 s, and the new set takes over from the old: Space is only in the old
    // one and goes up, W is in both and sees no edge, A is only in the new one and goes down.
    Frames(1);
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::W));  // held through the change
    EXPECT_TRUE(input.GetKeyDown(Key::A));
}

TEST_F(ScriptedWorld, KeysTheScriptNeverHeldStayWithOtherDevices) {
    Play(R"({ "events": [ { "time": 0, "hold": ["Space"] }, { "time": 0.1, "hold": [] } ] })");
    // Set straight on the Input, as another device would. The empty hold, due in frame 6, clears
    // just the keys that the script itself had held.
    input.SetKey(Key::LeftShift, true);
    Frames(10);
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::LeftShift));
}

TEST_F(ScriptedWorld, AxesKeepTheirValuesBetweenEvents) {
    Play(R"({ "events": [ { "time": 0, "axes": { "Vertical": 1, "Horizontal": -0.5 } },
                          { "time": 1, "axes": { "Vertical": 0 } } ] })");
    Frames(59);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.5f);
    // Frame 60 reaches 1 s. The event names Vertical alone, so Horizontal keeps the -0.5 of the
    // first event.
    Frames(1);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.5f);
    Frames(100);
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.5f);
}

TEST_F(ScriptedWorld, EventsDueInOneFrameApplyInFileOrder) {
    Play(R"({ "events": [ { "time": 0.1, "axes": { "Mouse X": 3 } }, { "time": 0.11, "axes": { "Mouse X": -2 } } ] })");
    Frames(7);  // 0.1167 s: both are due
    EXPECT_EQ(input.GetAxis("Mouse X"), -2.0f);
}

TEST_F(ScriptedWorld, EachEventLandsInTheFrameWhoseRealTimeReachesIt) {
    // Frame n ends at n/60 s, and an event lands in the first frame whose end is not before its
    // time. Frame 1 ends at 0.0167 s and takes both 0 and 0.016, 0.02 waits for frame 2 at 0.0333
    // s, 0.5 is due in frame 30, 0.505 needs frame 31 at 0.5167 s, and 2.5 is due in frame 150.
    const std::map<Key, int> expectedFrame = {{Key::A, 1},  {Key::B, 1},  {Key::C, 2},
                                              {Key::D, 30}, {Key::E, 31}, {Key::F, 150}};
    Play(R"({ "events": [ { "time": 0, "press": ["A"] }, { "time": 0.016, "press": ["B"] },
                          { "time": 0.02, "press": ["C"] }, { "time": 0.5, "press": ["D"] },
                          { "time": 0.505, "press": ["E"] }, { "time": 2.5, "press": ["F"] } ] })");
    world.SetTimeScale(0);  // script times are real time: a stopped game clock does not hold them back
    std::map<Key, int> seenFrame;
    for (int frame = 1; frame <= 160; ++frame) {
        Frames(1);
        // A key that went down twice would leave its later frame here, and one that never did
        // would be absent, so the map comparison catches both.
        for (auto& [key, _] : expectedFrame)
            if (input.GetKeyDown(key)) seenFrame[key] = frame;
    }
    EXPECT_EQ(seenFrame, expectedFrame);
}

// A recording's events land in the frames they were recorded in, however far the clock has run:
// a window's real clock says nothing about when a replayed event is due.
TEST_F(ScriptedWorld, EventsWithFramesLandInTheirFramesWhateverTheClockSays) {
    // By time alone the first frame of 1 s would take all three events. With frame numbers, A and
    // B share frame 2 and C waits for frame 40. The steps entry covers 50 frames, as many as the
    // loop runs, though the loop steps the world by its own values and not by the 0.01 s given
    // here.
    Play(R"({ "events": [ { "time": 0.5, "frame": 2, "press": ["A"] }, { "time": 0.6, "frame": 2, "press": ["B"] },
                          { "time": 0.7, "frame": 40, "press": ["C"] } ], "steps": [[50, 0.01]] })");
    std::map<Key, int> seenFrame;
    for (int frame = 1; frame <= 50; ++frame) {
        world.Frame(frame == 1 ? 1.0 : kStep);  // the first frame alone runs past every event's time
        for (Key key : {Key::A, Key::B, Key::C})
            if (input.GetKeyDown(key)) seenFrame[key] = frame;
    }
    EXPECT_EQ(seenFrame, (std::map<Key, int>{{Key::A, 2}, {Key::B, 2}, {Key::C, 40}}));
}

TEST_F(ScriptedWorld, MouseSetsPositionPerCoordinateAndReplacesHeldButtons) {
    Play(R"({ "events": [ { "time": 0, "mouse": { "x": 10, "y": 20, "hold": [1] } },
                          { "time": 0.1, "mouse": { "x": 15 } },
                          { "time": 0.2, "mouse": { "hold": [0] } } ] })");
    Frames(1);
    EXPECT_EQ(input.mousePosition(), (Vector2{10, 20}));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    Frames(5);  // frame 6: 0.1 s
    EXPECT_EQ(input.mousePosition(), (Vector2{15, 20}));
    EXPECT_TRUE(input.GetMouseButton(1));
    Frames(6);  // frame 12: 0.2 s
    // The new set [0] replaces [1], so one button goes up and the other down in the same frame.
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButton(1));
}

TEST(InputScriptParse, ReadsEveryField) {
    InputScriptResult r = InputScript::Parse(R"({ "events": [
        { "time": 0.0, "axes": {"Vertical": 1.0, "Horizontal": 0}, "hold": ["Space"] },
        { "time": 2.5, "axes": {"Vertical": 0}, "hold": [], "press": ["H", "UpArrow"],
          "mouse": {"x": 10, "y": 20, "hold": [0]} } ] })",
                                             "drive.json");
    ASSERT_TRUE(r.ok()) << r.error();
    const auto& events = r.script().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].time, 0.0);
    EXPECT_THAT(events[0].axes, ::testing::UnorderedElementsAre(std::pair<std::string, float>{"Vertical", 1.0f},
                                                                std::pair<std::string, float>{"Horizontal", 0.0f}));
    EXPECT_EQ(events[0].hold, std::vector<Key>{Key::Space});
    // A field absent from the text is an empty optional, not a zero, so that playing the event can
    // leave that input as it was.
    EXPECT_FALSE(events[0].mouseX || events[0].mouseHold);
    EXPECT_EQ(events[1].time, 2.5);
    // An empty hold list is present and releases what the script held, unlike a missing one, which
    // changes nothing.
    EXPECT_EQ(events[1].hold, std::vector<Key>{});
    EXPECT_EQ(events[1].press, (std::vector<Key>{Key::H, Key::Up}));
    EXPECT_EQ(events[1].mouseX, 10.0f);
    EXPECT_EQ(events[1].mouseY, 20.0f);
    EXPECT_EQ(events[1].mouseHold, std::vector<int>{0});
    EXPECT_TRUE(InputScript::Parse(R"({ "events": [] })", "empty.json").ok());
}

TEST(InputScriptParse, ReadsARecordingsFramesAndSteps) {
    // Each steps entry is a run of [frames, seconds], counted from frame 1: 0.0125 s covers frames
    // 1 to 3, 0.25 s frame 4, and 0 s frames 5 and 6, six in all.
    InputScriptResult r = InputScript::Parse(R"({ "events": [ { "time": 0, "frame": 1 }, { "time": 0.4, "frame": 7 } ],
                                                  "steps": [[3, 0.0125], [1, 0.25], [2, 0]] })",
                                             "rec.json");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.script().events()[1].frame, 7);
    EXPECT_EQ(r.script().steppedFrames(), 6);
    EXPECT_EQ(r.script().longestStep(), 0.25);
    // Indexed by frame number. Frame 0 comes before the first run and frame 7 after the last, so
    // both have no step, whereas the 0 s of frames 5 and 6 is a real step of no length.
    const std::vector<std::optional<double>> expected = {std::nullopt, 0.0125, 0.0125, 0.0125, 0.25, 0.0, 0.0, std::nullopt};
    for (long long frame = 0; frame < static_cast<long long>(expected.size()); ++frame)
        EXPECT_EQ(r.script().StepOf(frame), expected[frame]) << "frame " << frame;

    InputScriptResult plain = InputScript::Parse(R"({ "events": [ { "time": 1 } ] })", "drive.json");
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_FALSE(plain.script().events()[0].frame);
    EXPECT_EQ(plain.script().steppedFrames(), 0);
    EXPECT_EQ(plain.script().StepOf(1), std::nullopt);
}

struct ParseFault {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores, as googletest requires.
    const char* what;
    std::string text;
    std::string message;
};

// The outer object, the events array and the event add three levels to depth. Nested(29) thus
// reaches 32, the bound, and is refused only for its key name; Nested(30) reaches 33 and is
// refused for its nesting. In the first case press[0] is 28 opening and 28 closing brackets, 56
// characters, of which the message shows 37 and then three dots.
std::string Nested(int depth) { return R"({ "events": [ { "time": 0, "press": )" + std::string(depth, '[') + std::string(depth, ']') + " } ] }"; }

// Some rows pin rules that span entries. Times and frames may not go backwards, and frame numbers
// go on all events or on none, judged by event 0. Step counts are summed against a bound of
// 1000000000: 600000000 and 400000001 pass it by one, and the second entry is blamed. A count of
// 4611686018427387904 is refused at the first entry, before adding its twin could overflow a
// signed 64-bit sum.
class InputScriptFaults : public ::testing::TestWithParam<ParseFault> {};

TEST_P(InputScriptFaults, AreRefusedWithOneMessageNamingFileEventAndField) {
    // A number too large for a double, such as 1e400, is reported by the JSON library while it
    // reads the text, so those rows expect its wording and name no event or field.
    InputScriptResult r = InputScript::Parse(GetParam().text, "drive.json");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, InputScriptFaults, ::testing::Values(
    ParseFault{"NoEventsArray", R"({ "events": {} })", R"(drive.json: expected an object with an array "events")"},
    ParseFault{"TopLevelArray", R"([])", R"(drive.json: expected an object with an array "events")"},
    ParseFault{"UnknownTopField", R"({ "events": [], "speed": 2 })", R"(drive.json: "speed": unknown field)"},
    ParseFault{"EventNotObject", R"({ "events": [ { "time": 0 }, 5 ] })",
               R"(drive.json: event 1: expected an object, got 5)"},
    ParseFault{"TimeMissing", R"({ "events": [ { "hold": [] } ] })", R"(drive.json: event 0, "time": missing)"},
    ParseFault{"TimeNotNumber", R"({ "events": [ { "time": "soon" } ] })",
               R"(drive.json: event 0, "time": expected a number of seconds, got "soon")"},
    ParseFault{"TimeNegative", R"({ "events": [ { "time": -1 } ] })", R"(drive.json: event 0, "time": -1 is negative)"},
    ParseFault{"TimeBackwards", R"({ "events": [ { "time": 0 }, { "time": 2.5 }, { "time": 1.0 } ] })",
               R"(drive.json: event 2, "time": 1.0 goes backwards from the previous event's 2.5)"},
    ParseFault{"UnknownEventField", R"({ "events": [ { "time": 0, "axis": {} } ] })",
               R"(drive.json: event 0, "axis": unknown field)"},
    ParseFault{"AxesNotObject", R"({ "events": [ { "time": 0, "axes": [1] } ] })",
               R"(drive.json: event 0, "axes": expected an object of axis names and numbers, got [1])"},
    ParseFault{"AxisNotNumber", R"({ "events": [ { "time": 0, "axes": { "Vertical": "full" } } ] })",
               R"(drive.json: event 0, "axes"."Vertical": expected a number, got "full")"},
    ParseFault{"HoldNotArray", R"({ "events": [ { "time": 0, "hold": "Space" } ] })",
               R"(drive.json: event 0, "hold": expected an array of key names, got "Space")"},
    ParseFault{"UnknownKeyName", R"({ "events": [ { "time": 0 }, { "time": 1, "hold": ["Space", "Spce"] } ] })",
               R"(drive.json: event 1, "hold"[1]: unknown key name "Spce")"},
    ParseFault{"PressNotName", R"({ "events": [ { "time": 0, "press": [32] } ] })",
               R"(drive.json: event 0, "press"[0]: expected a key name, got 32)"},
    ParseFault{"MouseNotObject", R"({ "events": [ { "time": 0, "mouse": 1 } ] })",
               R"(drive.json: event 0, "mouse": expected an object with "x", "y" or "hold", got 1)"},
    ParseFault{"MouseXNotNumber", R"({ "events": [ { "time": 0, "mouse": { "x": "left" } } ] })",
               R"(drive.json: event 0, "mouse"."x": expected a number, got "left")"},
    ParseFault{"MouseButtonOutOfRange", R"({ "events": [ { "time": 0, "mouse": { "hold": [0, 5] } } ] })",
               R"(drive.json: event 0, "mouse"."hold"[1]: expected a mouse button 0 to 4, got 5)"},
    ParseFault{"UnknownMouseField", R"({ "events": [ { "time": 0, "mouse": { "wheel": 1 } } ] })",
               R"(drive.json: event 0, "mouse"."wheel": unknown field)"},
    ParseFault{"UnknownAxis", R"({ "events": [ { "time": 0, "axes": { "Vertical": 1, "Throttle": 1 } } ] })",
               R"(drive.json: event 0, "axes"."Throttle": unknown axis (one of: Horizontal, Vertical, Mouse X, Mouse Y))"},
    ParseFault{"AxisNameInTheWrongCase", R"({ "events": [ { "time": 0, "axes": { "vertical": 1 } } ] })",
               R"(drive.json: event 0, "axes"."vertical": unknown axis (one of: Horizontal, Vertical, Mouse X, Mouse Y))"},
    ParseFault{"FrameZero", R"({ "events": [ { "time": 0, "frame": 0 } ] })",
               R"(drive.json: event 0, "frame": expected a frame number from 1, got 0)"},
    ParseFault{"FrameNotInteger", R"({ "events": [ { "time": 0, "frame": 1.5 } ] })",
               R"(drive.json: event 0, "frame": expected a frame number from 1, got 1.5)"},
    ParseFault{"FrameBackwards", R"({ "events": [ { "time": 0, "frame": 9 }, { "time": 1, "frame": 4 } ] })",
               R"(drive.json: event 1, "frame": 4 goes backwards from the previous event's 9)"},
    ParseFault{"FrameOnSomeEventsOnly", R"({ "events": [ { "time": 0, "frame": 1 }, { "time": 1 } ] })",
               R"(drive.json: event 1, "frame": missing, where event 0 has one)"},
    ParseFault{"FrameAfterEventsWithout", R"({ "events": [ { "time": 0 }, { "time": 1, "frame": 3 } ] })",
               R"(drive.json: event 1, "frame": present, where event 0 has none)"},
    ParseFault{"StepsNotArray", R"({ "events": [], "steps": 60 })",
               R"(drive.json: "steps": expected an array of [frames, seconds], got 60)"},
    ParseFault{"StepNotPair", R"({ "events": [], "steps": [[2, 0.5], [0.5]] })",
               R"(drive.json: "steps"[1]: expected [frames from 1, seconds], got [0.5])"},
    ParseFault{"StepOfNoFrames", R"({ "events": [], "steps": [[0, 0.5]] })",
               R"(drive.json: "steps"[0]: expected [frames from 1, seconds], got [0,0.5])"},
    ParseFault{"StepNegative", R"({ "events": [], "steps": [[1, -0.5]] })",
               R"(drive.json: "steps"[0]: -0.5 is not a step of seconds from 0 to 1)"},
    ParseFault{"StepOfADay", R"({ "events": [], "steps": [[3, 100000]] })",
               R"(drive.json: "steps"[0]: 100000 is not a step of seconds from 0 to 1)"},
    ParseFault{"StepPastAnIntOfPhysicsSteps", R"({ "events": [], "steps": [[1, 0.01], [1, 1e9]] })",
               R"(drive.json: "steps"[1]: 1000000000.0 is not a step of seconds from 0 to 1)"},
    ParseFault{"CountPastTheBound", R"({ "events": [], "steps": [[1000000001, 0.01]] })",
               R"(drive.json: "steps"[0]: the frames come to more than 1000000000)"},
    ParseFault{"CountsWhoseSumOverflows", R"({ "events": [], "steps": [[4611686018427387904, 0.01], [4611686018427387904, 0.01]] })",
               R"(drive.json: "steps"[0]: the frames come to more than 1000000000)"},
    ParseFault{"CountsThatAddUpPastTheBound", R"({ "events": [], "steps": [[600000000, 0.01], [400000001, 0.02]] })",
               R"(drive.json: "steps"[1]: the frames come to more than 1000000000)"},
    ParseFault{"TimeBeyondDouble", R"({ "events": [ { "time": 1e400 } ] })",
               "drive.json: not JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
    ParseFault{"AxisBeyondDouble", R"({ "events": [ { "time": 0, "axes": { "Vertical": -1e400 } } ] })",
               "drive.json: not JSON: [json.exception.out_of_range.406] number overflow parsing '-1e400'"},
    ParseFault{"MouseBeyondDouble", R"({ "events": [ { "time": 0, "mouse": { "x": 2e400 } } ] })",
               "drive.json: not JSON: [json.exception.out_of_range.406] number overflow parsing '2e400'"},
    ParseFault{"SlideBeyondDouble", R"({ "events": [ { "time": 0, "slide": { "path": "A", "value": 1e999 } } ] })",
               "drive.json: not JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
    ParseFault{"ArraysNested100000Deep", Nested(100000), "drive.json: values nested more than 32 deep"},
    ParseFault{"ArraysNestedJustPastTheBound", Nested(30), "drive.json: values nested more than 32 deep"},
    ParseFault{"ArraysNestedToTheBound", Nested(29),
               R"(drive.json: event 0, "press"[0]: expected a key name, got )" + std::string(28, '[') + std::string(9, ']') + "..."}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

TEST(InputScriptParse, TextThatIsNotJsonIsRefusedWithTheParserPosition) {
    InputScriptResult r = InputScript::Parse("{ \"events\": [ { \"time\": 0 }, ", "drive.json");
    EXPECT_FALSE(r.ok());
    // Just the start and the line number are matched, as the rest is the JSON library's own
    // wording.
    EXPECT_THAT(r.error(), ::testing::StartsWith("drive.json: not JSON: "));
    EXPECT_THAT(r.error(), ::testing::HasSubstr("line 1"));
}

TEST(InputScriptParse, AFileThatCannotBeReadNamesIt) {
    InputScriptResult r = InputScript::Load("tests/platform/input/no-such-script.json");
    EXPECT_FALSE(r.ok());
    // The path is repeated as it was passed in, and the reason in brackets is the system's text
    // for a missing file, so the path must lead to nothing from the directory the test runs in.
    EXPECT_EQ(r.error(), "tests/platform/input/no-such-script.json: cannot be read (No such file or directory)");
}

}  // namespace
}  // namespace skid
