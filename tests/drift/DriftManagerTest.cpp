#include <gtest/gtest.h>

#include <limits>

#include <functional>

#include "drift/DriftManager.h"
#include "platform/core/World.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

// Sixty frames make one second of game time at time scale 1; the frame counts and the sums
// expected below rest on this step.
constexpr double kStep = 1.0 / 60.0;

// Reports slip to the manager the way a wheel does: last frame's slip state and the speed,
// then StartDrfit or StopDrift. It runs after the manager in a frame, as the car's wheels do.
class ScriptedWheel : public Component {
public:
    DriftManager* manager = nullptr;
    // Asked once per frame with the current game time; the default never slips, so a test that
    // needs slip replaces it.
    std::function<bool(double)> slipAt = [](double) { return false; };
    float speed = 60;
    bool slipping = false;
    void Update() override {
        // The old state goes out before the new one is worked out, so the flag lags the call by a
        // frame: a slip that begins in frame 10 calls StartDrfit in frame 10, but isDriftingTemp
        // turns true only in frame 11.
        manager->isDriftingTemp = slipping;
        manager->speed = speed;
        slipping = slipAt(world().time().time);
        if (slipping)
            manager->StartDrfit();
        else
            manager->StopDrift();
    }
};

// Kept apart from the test fixture so that a test can build a fresh rig for each of its cases. The
// pointers refer to objects that the world holds and are null until Build has run.
struct DriftRig {
    // Declared before the world and so destroyed after it: the manager stores its total when it is
    // removed, and the preferences must still be there.
    StoredPreferences prefs;
    Input input;
    // Refers to input, so it has to be declared after it; true turns the debug keys on.
    DebugKeys debugKeys{input, true};
    World world;
    DriftManager* drift = nullptr;
    ScriptedWheel* wheel = nullptr;
    Text *score = nullptr, *total = nullptr, *factor = nullptr;
    Slider* heat = nullptr;
    Image *heatFill = nullptr, *startUp = nullptr;
    SceneObject *menu = nullptr, *icon = nullptr;

    template <class T>
    T& Ui(const char* name) {
        return world.CreateObject(name).AddComponent<T>();
    }

    // Builds the play scene's drift wiring in the given mode; the first frame runs the start calls.
    void Build(DriftMode mode, bool withWheel = true) {
        world.Provide(prefs);
        world.Provide(input);
        world.Provide(debugKeys);
        score = &Ui<Text>("DriftScore");
        total = &Ui<Text>("TotalScore");
        factor = &Ui<Text>("Factor");
        heat = &Ui<Slider>("Heat");
        heatFill = &Ui<Image>("HeatFill");
        startUp = &Ui<Image>("StartUp");
        menu = &world.CreateObject("ScoreMenu");
        // Hidden by the rig, so a menu seen active later was opened by the manager.
        menu->SetActive(false);
        icon = &world.CreateObject("DamageIcon");
        SceneObject& o = world.CreateObject("Drift");
        drift = &o.AddComponent<DriftManager>();
        // The mode and the displays have to be set before the first frame, because the start calls
        // already act on them.
        drift->driftMode = mode;
        drift->driftScoreText = score;
        drift->totalDriftScoreText = total;
        drift->driftFactorText = factor;
        drift->driftScoreMenu = menu;
        drift->healthSlider = heat;
        drift->healthSliderImage = heatFill;
        drift->damageIcon = icon;
        drift->delaySliderImage = startUp;
        if (withWheel) {
            // Created after the manager, which puts its Update behind the manager's in each frame.
            // The manager therefore sees a report one frame after the wheel made it, and the tests
            // allow for that delay.
            wheel = &world.CreateObject("Wheel").AddComponent<ScriptedWheel>();
            wheel->manager = drift;
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            input.BeginFrame();
            world.Frame(kStep);
        }
    }
    // Runs frames until game time reaches `seconds` (within rounding).
    void Until(double seconds) {
        while (world.time().time + 1e-9 < seconds) Frames(1);
    }
};

// The test framework makes a new fixture for each test, so no stored total or game time carries
// over from one test to the next.
struct DriftFixture : ::testing::Test, DriftRig {};

// ------------------------------------------------------------------ formatting and the stored form

TEST(DriftNumbers, TotalsAreGroupedInThreesAndEmptyForZero) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, ""}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {2147483647, "2,147,483,647"}};
    for (auto [value, shown] : cases) EXPECT_EQ(FormatGrouped(value), shown) << value;
}

TEST(DriftNumbers, TheStoredTotalIsTheFloorHeldWithinThe32BitRange) {
    // -5.5 becomes -6, so this is a floor and not a cut toward zero. 2147483648 is one past the
    // largest 32-bit value and is held at 2147483647. The lowest value is written as a subtraction
    // because its digits without the sign do not fit an int.
    const std::pair<float, std::int32_t> cases[] = {
        {3.99f, 3}, {-5.5f, -6}, {16777216.0f, 16777216}, {2147483648.0f, 2147483647}, {1e10f, 2147483647}, {-1e10f, -2147483647 - 1}};
    for (auto [value, stored] : cases) EXPECT_EQ(FloorToInt32(value), stored) << value;
}

// ------------------------------------------------------------------ Normal

TEST_F(DriftFixture, StartLoadsTheStoredTotalAndTheFirstFrameShowsIt) {
    prefs.WriteInt("TotalScores", 1234567);
    Build(DriftMode::Normal);
    Frames(1);
    EXPECT_EQ(drift->totalDriftScore, 1234567.0f);
    EXPECT_EQ(total->text, "1,234,567");
    EXPECT_TRUE(drift->saved);
}

TEST_F(DriftFixture, AZeroTotalShowsZero) {
    Build(DriftMode::Normal);
    total->text = "stale";
    Frames(1);
    EXPECT_EQ(total->text, "0");
}

// The multiplier timeline of a slip from 0 s to 2.5 s, and the bank that follows.
TEST_F(DriftFixture, TheMultiplierRisesEverySecondAndTheBankUsesItsLastValue) {
    Build(DriftMode::Normal);
    Frames(1);
    const double t0 = world.time().time;  // the slip starts in the next frame
    // The small margin keeps a frame that lands on 2.5 s, give or take rounding, from counting as
    // slip.
    wheel->slipAt = [t0](double t) { return t < t0 + 2.5 - 1e-9; };
    std::vector<std::string> shown;
    // The wheel reports its first slip one frame in; the manager's next frame starts the multiplier.
    for (double mark : {0.0, 1.0, 2.0, 3.0}) {
        // Three frames past each mark cover the delay between the wheel's report and the manager's
        // answer. The mark at 3.0 s lies after the slip but inside the stop delay, where the
        // multiplier still rises.
        Until(t0 + mark + 3 * kStep);
        shown.push_back(factor->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"x1", "x2", "x3", "x4"}));
    EXPECT_TRUE(drift->isDrifting);
    EXPECT_TRUE(menu->activeSelf());

    Until(t0 + 3.5);  // the first stop armed after the last slip ends the drift now
    // Read before the next frame, which moves the score into the total and sets it back to 0.
    float running = drift->driftScore;
    EXPECT_FALSE(drift->isDrifting);
    EXPECT_GT(running, 0);
    Frames(1);
    // The slip ended at 2.5 s under x3, but the drift ran on to 3.5 s and reached x4, so the bank
    // multiplies by 4.
    EXPECT_FLOAT_EQ(drift->totalDriftScore, running * 4);
    EXPECT_EQ(drift->driftScore, 0);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(drift->driftFactorValue(), 1);
    EXPECT_EQ(total->text, FormatGrouped(FloorToInt32(running * 4)));
}

TEST_F(DriftFixture, SixtyFramesOfSlipAtSixtyAddThirtySix) {
    Build(DriftMode::Normal, false);
    Frames(1);
    drift->isDriftingTemp = true;
    drift->speed = 60;
    // With no wheel in the scene nothing calls StopDrift, so this one call keeps the drift running
    // for all sixty frames.
    drift->StartDrfit();
    Frames(60);
    // Each frame adds a hundredth of the speed: 60 / 100 = 0.6, and 60 frames of it make 36.
    EXPECT_NEAR(drift->driftScore, 36.0f, 1e-3f);
    EXPECT_EQ(score->text, "36");
}

TEST_F(DriftFixture, ASlipDuringTheStopDelayKeepsTheSameDrift) {
    Build(DriftMode::Normal);
    Frames(1);
    const double t0 = world.time().time;
    // The first slip alone would end the drift at about 3.5 s. The short one at 3.2 s falls inside
    // that delay and moves the end to about 4.25 s.
    wheel->slipAt = [t0](double t) { return t < t0 + 2.5 || (t > t0 + 3.2 && t < t0 + 3.25); };
    Until(t0 + 3.2);
    float before = drift->driftScore;
    Until(t0 + 4.0);
    EXPECT_TRUE(drift->isDrifting);  // the stops armed before 3.2 s were ended
    EXPECT_GE(drift->driftScore, before);
    EXPECT_EQ(factor->text, "x4");
    // Slip ended at 3.25 s, so no points come after this reading and it is still the score that
    // gets banked.
    float running = drift->driftScore;
    Until(t0 + 4.4);
    EXPECT_FALSE(menu->activeSelf());
    // The drift outlives the 4.0 s mark by about a quarter of a second, long enough for the
    // multiplier to reach 5 before the bank.
    EXPECT_FLOAT_EQ(drift->totalDriftScore, running * 5);
}

// Values of their own, so that a stop that waits the wrong field shows.
TEST_F(DriftFixture, TheDriftEndsDriftTimeAfterTheLastSlipWhateverTheMultiplierPeriod) {
    struct Case {
        float driftTime, driftFactorDelay;
    };
    for (const Case c : {Case{0.5f, 2.0f}, Case{2.0f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "driftTime " << c.driftTime << ", driftFactorDelay " << c.driftFactorDelay);
        // A rig of its own for each case, since game time and the drift of the case before would
        // shift the timeline.
        DriftRig f;
        f.Build(DriftMode::Normal);
        f.drift->driftTime = c.driftTime;
        f.drift->driftFactorDelay = c.driftFactorDelay;
        f.Frames(1);
        const double t0 = f.world.time().time;
        f.wheel->slipAt = [t0](double t) { return t < t0 + 1.0; };
        // The last slip is reported one frame after it happened; its stop is armed in the frame after.
        const double end = t0 + 1.0 + c.driftTime + kStep;
        // The check brackets the end by three frames on either side, 0.05 s. Waiting for the wrong
        // field would miss it by 1.5 s, as the two values are 0.5 and 2.
        f.Until(end - 3 * kStep);
        EXPECT_TRUE(f.drift->isDrifting);
        f.Until(end + 3 * kStep);
        EXPECT_FALSE(f.drift->isDrifting);
    }
}

// A stop that ends while a wheel still reports slip leaves the drift running.
TEST_F(DriftFixture, ADelayedStopThatEndsDuringASlipReportLeavesTheDriftRunning) {
    Build(DriftMode::Normal, false);
    Frames(1);
    drift->StartDrfit();
    // Arms a stop that comes due after one second. The slip flag set next is still true at that
    // moment, so the stop must leave the drift alone.
    drift->StopDrift();
    drift->isDriftingTemp = true;  // reported without a StartDrfit, as a second wheel's last frame
    Until(world.time().time + 1.5);
    EXPECT_TRUE(drift->isDrifting);
    drift->isDriftingTemp = false;
    // The ended stop is not tried again by itself; with the flag down, a new one has to be armed
    // to end the drift.
    drift->StopDrift();
    Until(world.time().time + 1.0 + kStep);
    EXPECT_FALSE(drift->isDrifting);
}

TEST_F(DriftFixture, PointsStopWhenTheSlipStopsThoughTheDriftGoesOn) {
    Build(DriftMode::Normal);
    Frames(1);
    const double t0 = world.time().time;
    wheel->slipAt = [t0](double t) { return t < t0 + 0.5; };
    Until(t0 + 0.6);
    float score = drift->driftScore;
    // Still inside the stop delay, which lasts until about 1.5 s: the drift runs while the score
    // stands.
    Until(t0 + 1.4);
    EXPECT_TRUE(drift->isDrifting);
    EXPECT_EQ(drift->driftScore, score);
}

TEST_F(DriftFixture, TimeScaleZeroFreezesTheMultiplierAndTheSave) {
    Build(DriftMode::Normal);
    Frames(1);
    wheel->slipAt = [](double) { return true; };
    // Half of the three seconds before the first save have passed, so a save during the freeze
    // would show as a key that should not exist yet.
    Until(1.5);
    world.SetTimeScale(0);
    const std::string frozen = factor->text;
    // Counts frames instead of using Until, which waits for game time and would never return while
    // the clock stands still.
    for (int i = 0; i < 600; ++i) Frames(1);  // ten seconds of frames
    EXPECT_EQ(factor->text, frozen);
    EXPECT_FALSE(prefs.HasKey("TotalScores"));
    world.SetTimeScale(1);
    Until(world.time().time + 1.6);
    // The default of -1 tells a stored 0 from a missing key. The total is 0 because the drift
    // still runs and its points are not banked.
    EXPECT_EQ(prefs.ReadInt("TotalScores", -1), 0);  // the first save, 3 s of game time after the start
    EXPECT_NE(factor->text, frozen);
}

TEST_F(DriftFixture, TheTotalIsStoredEveryThreeSeconds) {
    prefs.WriteInt("TotalScores", 10);
    Build(DriftMode::Normal, false);
    Frames(1);
    // Set after the first frame, because the start call loads the stored total and would overwrite
    // it. The save takes the floor, so 99.9 is stored as 99.
    drift->totalDriftScore = 99.9f;
    Until(2.9);
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 10);
    Until(3.0 + kStep);
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 99);
    drift->totalDriftScore = 250.5f;
    Until(6.0 + kStep);
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 250);
}

// Banks one drift well before the first periodic save, then starts another that stays unbanked.
struct StopCase {
    const char* name;
    // The action a case applies to a running rig; the tests of standing game time use the same
    // struct.
    std::function<void(DriftRig&)> stop;
};

TEST_F(DriftFixture, TheBankedTotalIsStoredAtOnceWhenTheKeeperStopsOrTheApplicationPauses) {
    // The deferred removal needs a frame to take effect, while the other actions must store the
    // total within the call itself. That frame should stay the last one, as the wheel still points
    // at the manager.
    const StopCase cases[] = {
        {"disabled", [](DriftRig& f) { f.drift->SetEnabled(false); }},
        {"object hidden", [](DriftRig& f) { f.drift->object().SetActive(false); }},
        {"removed at the end of the frame", [](DriftRig& f) { f.world.Destroy(f.drift->object()), f.Frames(1); }},
        {"removed at once", [](DriftRig& f) { f.world.DestroyImmediate(f.drift->object()); }},
        {"application paused", [](DriftRig& f) { f.world.SetApplicationPaused(true); }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        DriftRig f;
        f.prefs.WriteInt("TotalScores", 1000);
        f.Build(DriftMode::Normal);
        f.Frames(1);
        const double t0 = f.world.time().time;
        // The first slip ends at 0.5 s and is banked after the one-second stop delay, at about 1.5
        // s. The second begins at 2.0 s and is still running when the case stops the keeper.
        f.wheel->slipAt = [t0](double t) { return t < t0 + 0.5 || t > t0 + 2.0; };
        f.Until(t0 + 1.7);  // the first drift is banked, the first save is more than a second away
        // Copied now because two of the cases remove the manager, after which it must not be read.
        const double banked = f.drift->totalDriftScore;
        ASSERT_GT(banked, 1000);
        f.Until(t0 + 2.4);
        ASSERT_GT(f.drift->driftScore, 0) << "a second drift runs, unbanked";
        ASSERT_EQ(f.prefs.ReadInt("TotalScores"), 1000) << "no periodic save yet";
        c.stop(f);
        // Equals the first bank alone: the points of the second drift are lost and not banked by
        // the stop.
        EXPECT_EQ(f.prefs.ReadInt("TotalScores"), FloorToInt32(banked));
    }
}

// A car flung by a fault reports speeds past any float; none of it may be banked or stored.
TEST_F(DriftFixture, PointsThatAreNotFiniteAreNeverBankedOrStored) {
    struct Case {
        const char* name;
        float speed;
        float runningPoints;  // set before the drift, as scene data may
    };
    const Case cases[] = {
        {"infinite speed", std::numeric_limits<float>::infinity(), 0},
        {"speed not a number", std::numeric_limits<float>::quiet_NaN(), 0},
        {"speed whose points overflow", 3e38f, 0},
        {"infinite running points", 60, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriftRig f;
        f.prefs.WriteInt("TotalScores", 1000);
        f.Build(DriftMode::Normal);
        f.Frames(1);
        f.wheel->speed = c.speed;
        f.drift->driftScore = c.runningPoints;
        const double t0 = f.world.time().time;
        f.wheel->slipAt = [t0](double t) { return t < t0 + 2.0; };
        f.Until(t0 + 3.5);  // banked at 3 s, saved at 3 s after the start
        EXPECT_EQ(f.drift->totalDriftScore, 1000);
        EXPECT_EQ(f.prefs.ReadInt("TotalScores"), 1000);
        f.world.SetApplicationPaused(true);
        EXPECT_EQ(f.prefs.ReadInt("TotalScores"), 1000);
    }
}

TEST_F(DriftFixture, AKeeperStoppedBeforeItStartedLeavesTheStoredTotalAlone) {
    prefs.WriteInt("TotalScores", 1000);
    Build(DriftMode::Normal, false);
    // No frame has run, so the stored total has not been loaded yet. A save at this point would
    // replace 1000 with a total that was never read.
    drift->SetEnabled(false);
    world.SetApplicationPaused(true);
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 1000);
}

// Beyond 2^24 a float no longer holds every whole number; an idle run must store what it read.
TEST_F(DriftFixture, LargeStoredTotalsComeBackExactly) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and 2147483647 is the top
    // of the stored range.
    for (std::int32_t stored : {16777217, 123456789, 2147483647}) {
        SCOPED_TRACE(stored);
        DriftRig f;
        f.prefs.WriteInt("TotalScores", stored);
        f.Build(DriftMode::Normal, false);
        f.Until(3.0 + kStep);
        EXPECT_EQ(f.prefs.ReadInt("TotalScores"), stored);
        EXPECT_EQ(f.total->text, FormatGrouped(stored));
        // The periodic save has been checked by now; disabling the keeper takes the other way to
        // the preferences, which must be just as exact.
        f.drift->SetEnabled(false);
        EXPECT_EQ(f.prefs.ReadInt("TotalScores"), stored);
    }
}

// A paused game, or one held under the consent form or an advertisement, earns nothing.
TEST_F(DriftFixture, NoPointsWhileGameTimeStandsStill) {
    const StopCase stills[] = {
        {"time scale 0", [](DriftRig& f) { f.world.SetTimeScale(0); }},
        {"held", [](DriftRig& f) { f.world.SetGameTimeHeld(true); }},
    };
    for (const StopCase& c : stills) {
        SCOPED_TRACE(c.name);
        DriftRig f;
        // Power mode, so that the heat gauge is at work and can be checked along with the score.
        f.Build(DriftMode::Power);
        f.Frames(1);
        f.wheel->slipAt = [](double) { return true; };
        f.Frames(30);
        const float score = f.drift->driftScore;
        const float heat = f.heat->value();
        ASSERT_GT(score, 0);
        c.stop(f);
        f.Frames(120);
        EXPECT_EQ(f.drift->driftScore, score);
        EXPECT_EQ(f.heat->value(), heat);
        EXPECT_TRUE(f.menu->activeSelf());
        // Undoes both kinds of standstill whichever the case used; the one that was not applied is
        // unaffected.
        f.world.SetTimeScale(1);
        f.world.SetGameTimeHeld(false);
        f.Frames(10);
        // Scoring resumes at 0.6 a frame, so ten frames add 6 points and the 120 still frames add
        // none afterwards.
        EXPECT_NEAR(f.drift->driftScore, score + 10 * 0.6f, 1e-3f);
    }
}

TEST_F(DriftFixture, TheDebugResetErasesEveryKeyAndTheNextSaveWritesTheTotalBack) {
    prefs.WriteInt("TotalScores", 500);
    // A key the manager does not own, to show that the reset clears the whole store and not just
    // the total.
    prefs.WriteInt("car", 2);
    Build(DriftMode::Normal, false);
    Frames(1);
    // Past the save at 3 s, so the store stays empty until the one at 6 s.
    Until(3.5);
    // Done by hand because the key has to be set between BeginFrame and the world's frame.
    input.BeginFrame();
    input.SetKey(Key::H, true);
    world.Frame(kStep);
    EXPECT_TRUE(prefs.Entries().empty());
    input.SetKey(Key::H, false);
    Until(6.0 + kStep);
    // The reset leaves the total in memory alone, so the next save writes 500 again, while the car
    // key stays gone.
    EXPECT_EQ(prefs.Entries(), (std::vector<std::pair<std::string, std::int32_t>>{{"TotalScores", 500}}));
}

TEST_F(DriftFixture, TheDebugResetNeedsTheDebugKeys) {
    DebugKeys off{input, false};
    prefs.WriteInt("car", 2);
    Build(DriftMode::Normal, false);
    // Provided after Build, which hands the world the rig's enabled debug keys, and before the
    // first frame.
    world.Provide(off);
    Frames(1);
    input.BeginFrame();
    input.SetKey(Key::H, true);
    world.Frame(kStep);
    EXPECT_EQ(prefs.ReadInt("car"), 2);
}

TEST_F(DriftFixture, AModeOutsideTheRuleSetsDoesNothing) {
    Build(static_cast<DriftMode>(7), false);
    Frames(1);
    drift->isDriftingTemp = true;
    drift->StartDrfit();
    Frames(30);
    EXPECT_EQ(drift->driftScore, 0);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(total->text, "");
}

// ------------------------------------------------------------------ start-up visibility

// Looks at the gauges after every start call and before the first per-frame handler.
class StartProbe : public Component {
public:
    Slider* heat = nullptr;
    Image* startUp = nullptr;
    SceneObject* icon = nullptr;
    // The first values of heatValue and iconShown fail the test's expectations, so a probe that
    // never ran cannot pass.
    float heatValue = -1;
    bool heatShown = false, startUpShown = false, iconShown = true;
    void Update() override {
        // Later frames would overwrite the readings with what the manager's own Update has done
        // since.
        if (world().time().frameCount != 1) return;
        heatValue = heat->value();
        heatShown = heat->object().activeSelf();
        startUpShown = startUp->object().activeSelf();
        iconShown = icon->activeSelf();
    }
};

TEST(DriftStartUp, VisibilityFollowsTheRuleSet) {
    struct Case {
        DriftMode mode;
        bool heatZeroed, heatShown, startUpShown;
    };
    const Case cases[] = {{DriftMode::Normal, false, false, false},
                          {DriftMode::Power, true, true, false},
                          {DriftMode::DelayPower, true, true, true},
                          {DriftMode::Delay, false, false, true}};
    for (const Case& c : cases) {
        StoredPreferences prefs;
        World w;
        w.Provide(prefs);
        auto& heat = w.CreateObject("Heat").AddComponent<Slider>();
        heat.SetMaxValue(1000);
        heat.SetValue(42);
        // Each gauge begins in the opposite state to the one expected, so the start call has to
        // change it.
        heat.object().SetActive(!c.heatShown);
        auto& startUp = w.CreateObject("StartUp").AddComponent<Image>();
        startUp.object().SetActive(!c.startUpShown);
        SceneObject& icon = w.CreateObject("Icon");
        // Created before the manager so that it looks before the manager's first Update, which in
        // Delay mode hides the start-up gauge again when no drift runs.
        auto& probe = w.CreateObject("Probe").AddComponent<StartProbe>();
        probe.heat = &heat;
        probe.startUp = &startUp;
        probe.icon = &icon;
        auto& d = w.CreateObject("Drift").AddComponent<DriftManager>();
        d.driftMode = c.mode;
        d.healthSlider = &heat;
        d.delaySliderImage = &startUp;
        d.damageIcon = &icon;
        Log::SetEcho(false);
        w.Frame(kStep);
        Log::SetEcho(true);
        int mode = static_cast<int>(c.mode);
        // The top was 1000 before, so all four modes must set it to maxHealth, even those that do
        // not use the gauge.
        EXPECT_EQ(heat.maxValue(), 300) << mode;
        EXPECT_EQ(probe.heatValue, c.heatZeroed ? 0 : 42) << mode;
        EXPECT_EQ(probe.heatShown, c.heatShown) << mode;
        EXPECT_EQ(probe.startUpShown, c.startUpShown) << mode;
        EXPECT_FALSE(probe.iconShown) << mode;
    }
}

// ------------------------------------------------------------------ Power

TEST_F(DriftFixture, TheHeatGaugeColourBandsAndWarningIcon) {
    Build(DriftMode::Power, false);
    Frames(1);
    const Color yellow{1, 0.92156863f, 0.015686275f, 1};
    drift->isDriftingTemp = true;
    drift->StartDrfit();
    // The colour of a frame follows the value the previous frame left.
    struct Mark {
        int value;
        Color colour;
        bool icon;
    };
    std::vector<Mark> seen;
    for (int frame = 0; frame < 320; ++frame) {
        // Read before the frame runs, since the colour chosen in the frame goes by this value and
        // not by the one it leaves.
        int before = static_cast<int>(heat->value());
        Frames(1);
        // The values on both sides of each band edge: up to 210, 70% of 300, is green, up to 270,
        // 90%, is yellow, and above that is red.
        if (before == 210 || before == 211 || before == 270 || before == 271 || before == 300)
            seen.push_back({before, heatFill->color, icon->activeSelf()});
    }
    // The gauge climbs from 0 by one per frame and reaches 300 after 300 of the 320 frames. The
    // last 20 see 300, which with the four edge values makes 24.
    ASSERT_EQ(seen.size(), 5u + 19);  // 300 is seen on every frame after it is reached
    EXPECT_EQ(seen[0].colour, Color::Green());
    EXPECT_EQ(seen[1].colour, yellow);
    EXPECT_EQ(seen[2].colour, yellow);
    EXPECT_FALSE(seen[2].icon);
    EXPECT_EQ(seen[3].colour, Color::Red());
    EXPECT_TRUE(seen[3].icon);
    EXPECT_EQ(heat->value(), 300);

    // Without slip it falls by one per frame, also between drifts; the icon stays through yellow.
    drift->isDriftingTemp = false;
    wheel = nullptr;
    Frames(40);
    EXPECT_EQ(heat->value(), 260);
    EXPECT_EQ(heatFill->color, yellow);
    EXPECT_TRUE(icon->activeSelf());
    Frames(60);
    EXPECT_EQ(heat->value(), 200);
    EXPECT_EQ(heatFill->color, Color::Green());
    EXPECT_FALSE(icon->activeSelf());
}

// ------------------------------------------------------------------ Delay and DelayPower

TEST_F(DriftFixture, TheStartUpGaugeDrainsWithSpeedBeforePointsCount) {
    Build(DriftMode::Delay, false);
    Frames(1);
    EXPECT_FALSE(startUp->object().activeSelf());  // hidden from the first frame without a drift
    drift->isDriftingTemp = true;
    drift->speed = 50;
    drift->StartDrfit();
    Frames(30);
    // At speed 50 the gauge drains in one second, so half a second leaves half of it.
    EXPECT_NEAR(startUp->fillAmount(), 0.5f, 1e-3f);
    EXPECT_TRUE(startUp->object().activeSelf());
    EXPECT_EQ(drift->driftScore, 0);
    EXPECT_FALSE(menu->activeSelf());
    // One frame more than the second needs, as rounding may leave a sliver. A point may or may not
    // have been earned by then, so the next check compares with the score before it.
    Frames(31);  // a speed of 50 empties a full gauge in one second
    EXPECT_EQ(startUp->fillAmount(), 0);
    EXPECT_TRUE(drift->canDriftValue());
    float at = drift->driftScore;
    Frames(1);
    EXPECT_FLOAT_EQ(drift->driftScore, at + 0.5f);
}

TEST_F(DriftFixture, AtSpeedZeroTheStartUpGaugeNeverDrains) {
    Build(DriftMode::Delay, false);
    Frames(1);
    drift->isDriftingTemp = true;
    drift->speed = 0;
    drift->StartDrfit();
    Frames(300);
    EXPECT_EQ(startUp->fillAmount(), 1);
    EXPECT_EQ(drift->driftScore, 0);
}

TEST_F(DriftFixture, ADriftEndedHalfDrainedBanksNothingAndTheNextStartsFull) {
    prefs.WriteInt("TotalScores", 77);
    Build(DriftMode::Delay);
    Frames(1);
    wheel->speed = 20;  // empties a full gauge in 2.5 s
    const double t0 = world.time().time;
    // The slip of 0.25 s and the stop delay of 1 s make a drift of about 1.25 s, half of the 2.5 s
    // drain; the gauge goes on draining after the slip has stopped.
    wheel->slipAt = [t0](double t) { return t < t0 + 0.25; };
    total->text = "untouched";
    float fillAtEnd = 1;
    // The time condition carries the loop over the first frames, before the wheel's report has
    // started the drift.
    while (drift->isDrifting || world.time().time < t0 + 0.1) {
        // Taken before each frame, so it keeps the last level of the drift and not the refilled
        // gauge that follows.
        fillAtEnd = startUp->fillAmount();
        Frames(1);
    }
    EXPECT_NEAR(fillAtEnd, 0.5f, 0.05f);  // the drift lasts its slip and the one-second stop delay
    Until(t0 + 2.0);
    EXPECT_FALSE(drift->isDrifting);
    EXPECT_EQ(drift->totalDriftScore, 77);
    // A drift that never emptied the gauge does not even rewrite the shown total.
    EXPECT_EQ(total->text, "untouched");
    EXPECT_EQ(startUp->fillAmount(), 1);
    EXPECT_FALSE(drift->canDriftValue());
}

TEST_F(DriftFixture, DuringTheDrainTheHeatGaugeNeitherRisesNorFalls) {
    Build(DriftMode::DelayPower, false);
    Frames(1);
    // Set after the first frame, because the start call of this mode puts the gauge to 0.
    heat->SetValue(100);
    drift->speed = 25;  // two seconds of drain
    drift->isDriftingTemp = true;
    drift->StartDrfit();
    Frames(60);
    EXPECT_EQ(heat->value(), 100);
    drift->isDriftingTemp = false;
    Frames(30);
    EXPECT_EQ(heat->value(), 100);
    drift->isDriftingTemp = true;
    // The drain needs 120 frames and 90 have passed, so the gauge empties about 30 frames in and
    // the remaining ones raise the heat.
    Frames(40);  // the gauge empties; then the heat rises with the slip
    EXPECT_TRUE(drift->canDriftValue());
    EXPECT_GT(heat->value(), 100);
}

}  // namespace
}  // namespace skid
