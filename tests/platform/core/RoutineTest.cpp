/*
 * Exercises coroutines owned by components: when they start and resume, how they wait, and what
 * ends them. Stepper supplies routines that write tagged entries to the same journal as the engine
 * calls, so their place within a frame can be checked. The fixture runs one frame and clears the
 * journal, so each test begins with frame count 1 and a started component. Time moves only through
 * Frames, in steps of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/log/Log.h"

namespace skid::test {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Notes each step of its routines, with the frame it ran in.
class Stepper : public Recorder {
public:
    using Recorder::Recorder;
    // Never ends by itself; it has to be stopped or lose its component. The tag is taken by value
    // because a coroutine keeps its own copy of such parameters, while a reference could dangle
    // after the first wait. Tag "t" in frame 1 writes "t0@1".
    Routine Ticks(std::string tag, double seconds, bool real = false) {
        for (int i = 0;; ++i) {
            Note(tag + std::to_string(i) + "@" + std::to_string(world().time().frameCount));
            if (real)
                co_await WaitRealSeconds(seconds);
            else
                co_await WaitSeconds(seconds);
        }
    }
    Routine Once(std::string tag) {
        Note(tag + "-begin");
        co_await NextFrame();
        Note(tag + "-next@" + std::to_string(world().time().frameCount));
    }
    Routine StopsItself() {
        Note("self-begin");
        co_await NextFrame();
        StopRoutines("self");
        Note("self-after-stop");  // the step finishes; the routine does not come back
        co_await NextFrame();
        Note("self-never");
    }
};

struct RoutineTest : ::testing::Test {
    Journal j;
    World world;
    // Members initialise in declaration order, so this needs j and world above it.
    Stepper& s = world.CreateObject("S").AddComponent<Stepper>(&j, "s");
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }
    // Gets Awake, OnEnable, Start and the first updates out of the way, so a routine started by a
    // test notes its first step with @1.
    void SetUp() override {
        Frames(1);
        j.clear();
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndLaterStepsFollowThePerFrameCalls) {
    s.StartRoutine("tick", s.Ticks("t", 1.0));
    EXPECT_EQ(j, (Journal{"s.t0@1"}));
    j.clear();
    Frames(60);  // frames 2..61: the wait of 1 s ends in frame 61
    // Each of the 60 frames writes Update and LateUpdate, and the single tick adds one: 121
    // entries. The last three show that a resumed routine runs between the two calls.
    ASSERT_EQ(j.size(), 60u * 2 + 1);
    EXPECT_EQ(j[j.size() - 3], "s.Update");
    EXPECT_EQ(j[j.size() - 2], "s.t1@61");
    EXPECT_EQ(j[j.size() - 1], "s.LateUpdate");
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroAndRealTimeWaitsDoNot) {
    s.StartRoutine("game", s.Ticks("g", 0.5));
    s.StartRoutine("real", s.Ticks("r", 0.5, true));
    world.SetTimeScale(0);
    Frames(120);
    EXPECT_EQ(std::count(j.begin(), j.end(), "s.g0@1"), 1);
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& e) { return e.rfind("s.g", 0) == 0; }), 1);
    // 120 frames are 2 s of real time: ticks at 0, 0.5, 1, 1.5 and 2 s make five.
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& e) { return e.rfind("s.r", 0) == 0; }), 5);
    world.SetTimeScale(1);
    Frames(30);
    // With the scale back at 1, 30 frames supply the 0.5 s of game time still owed, giving the
    // second game tick.
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& e) { return e.rfind("s.g", 0) == 0; }), 2);
}

TEST_F(RoutineTest, StopByNameEndsEveryInstanceOfThatNameOnThatComponentOnly) {
    // Uses the same routine name on another component, to show that the name is looked up per
    // component.
    auto& other = world.CreateObject("O").AddComponent<Stepper>(&j, "o");
    s.StartRoutine("stop", s.Ticks("a", 0.1));
    s.StartRoutine("stop", s.Ticks("b", 0.1));
    s.StartRoutine("keep", s.Ticks("c", 0.1));
    other.StartRoutine("stop", other.Ticks("d", 0.1));
    EXPECT_EQ(world.routines().RunningCount(&s, "stop"), 2u);
    s.StopRoutines("stop");
    EXPECT_EQ(world.routines().RunningCount(&s, "stop"), 0u);
    EXPECT_EQ(world.routines().RunningCount(&s, "keep"), 1u);
    EXPECT_EQ(world.routines().RunningCount(&other, "stop"), 1u);
    j.clear();
    // Seven frames are about 0.117 s, past one wait of 0.1 s but short of two, so "c" ticks
    // exactly once.
    Frames(7);
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& e) { return e.rfind("s.a", 0) == 0 || e.rfind("s.b", 0) == 0; }), 0);
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& e) { return e.rfind("s.c", 0) == 0; }), 1);
}

TEST_F(RoutineTest, StopByHandleEndsJustThatOne) {
    RoutineHandle first = s.StartRoutine("x", s.Ticks("a", 0.1));
    RoutineHandle second = s.StartRoutine("x", s.Ticks("b", 0.1));
    s.StopRoutine(first);
    EXPECT_FALSE(world.routines().IsRunning(first));
    EXPECT_TRUE(world.routines().IsRunning(second));
    s.StopRoutine(first);  // stopping an ended routine is harmless
}

TEST_F(RoutineTest, NextFrameResumesInTheFollowingFrame) {
    s.StartRoutine(s.Once("n"));
    Frames(1);
    // The first step ran before the frame and so precedes Update; the second comes in frame 2,
    // after Update.
    EXPECT_EQ(j, (Journal{"s.n-begin", "s.Update", "s.n-next@2", "s.LateUpdate"}));
}

TEST_F(RoutineTest, WaitUntilResumesWhenTheConditionHolds) {
    bool ready = false;
    struct Waiter : Stepper {
        using Stepper::Stepper;
        // Takes a pointer so the condition reads the test's variable afresh at each check; a
        // copied bool would stay false.
        Routine Wait(bool* flag) {
            co_await WaitUntil([flag] { return *flag; });
            Note("ready");
        }
    };
    auto& w = world.CreateObject("W").AddComponent<Waiter>(&j, "w");
    w.StartRoutine(w.Wait(&ready));
    Frames(3);
    EXPECT_EQ(std::count(j.begin(), j.end(), "w.ready"), 0);
    ready = true;
    Frames(1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "w.ready"), 1);
}

TEST_F(RoutineTest, ARoutineThatStopsItselfFinishesItsStepAndNeverReturns) {
    s.StartRoutine("self", s.StopsItself());
    Frames(3);
    EXPECT_EQ(std::count(j.begin(), j.end(), "s.self-after-stop"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "s.self-never"), 0);
    // Counts routines of all components, so the stopped one must not linger in the world's list.
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesDieWhenTheObjectIsHiddenOrTheComponentRemoved) {
    s.StartRoutine("a", s.Ticks("a", 0.1));
    s.object().SetActive(false);
    EXPECT_EQ(world.routines().RunningCount(), 0u);
    // The returned handle tests false when nothing was started.
    EXPECT_FALSE(s.StartRoutine("b", s.Ticks("b", 0.1)));  // a hidden object starts none
    s.object().SetActive(true);
    s.StartRoutine("c", s.Ticks("c", 0.1));
    // From here on the fixture's s refers to a removed component and must not be used. The ten
    // frames that follow would resume any routine left behind.
    world.DestroyImmediate(s);
    EXPECT_EQ(world.routines().RunningCount(), 0u);
    Frames(10);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    struct Thrower : Component {
        Routine Boom() {
            // Waiting first makes the throw happen on a resume inside Frame, not within
            // StartRoutine, so it is the frame loop that has to survive it.
            co_await NextFrame();
            throw std::runtime_error("boom");
        }
    };
    auto& t = world.CreateObject("T").AddComponent<Thrower>();
    t.StartRoutine(t.Boom());
    Log::SetEcho(false);
    LogCapture log;
    Frames(2);
    Log::SetEcho(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine ended by an exception: boom"));
    EXPECT_EQ(world.routines().RunningCount(&t, ""), 0u);
}

}  // namespace
}  // namespace skid::test
