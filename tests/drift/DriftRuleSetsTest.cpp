// The heat and start-up gauges of the Power, Delay and DelayPower rule sets, beyond the
// default settings: other gauge tops, other drain factors, a slowed game clock, and the
// heat gauge between drifts.

#include <gtest/gtest.h>

#include <cmath>

#include "drift/DriftManager.h"
#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
// A colour that no band uses; finding it unchanged shows that the manager did not write to the
// image.
constexpr Color kUntouched{0.2f, 0.3f, 0.4f, 1};

// A drift manager with all of its displays; no wheel reports, so each test sets the slip
// and starts the drift itself.
struct Gauges {
    // Declared before the world so that it outlives the manager, which stores its total when it is
    // removed.
    StoredPreferences prefs;
    World world;
    DriftManager* drift = nullptr;
    Slider* heat = nullptr;
    Image* heatFill = nullptr;
    Image* startUp = nullptr;
    SceneObject* icon = nullptr;

    // Sets the manager up and runs one frame, so a test receives gauges whose start calls are
    // done. The mode and the gauge top must be in place by then; values a test sets afterwards are
    // not reset by the start.
    explicit Gauges(DriftMode mode, float maxHealth = 300, float driftDelaySpeed = 10) {
        world.Provide(prefs);
        heat = &world.CreateObject("Heat").AddComponent<Slider>();
        heatFill = &world.CreateObject("HeatFill").AddComponent<Image>();
        startUp = &world.CreateObject("StartUp").AddComponent<Image>();
        icon = &world.CreateObject("DamageIcon");
        SceneObject& menu = world.CreateObject("ScoreMenu");
        menu.SetActive(false);
        drift = &world.CreateObject("Drift").AddComponent<DriftManager>();
        drift->driftMode = mode;
        drift->maxHealth = maxHealth;
        drift->driftDelaySpeed = driftDelaySpeed;
        drift->healthSlider = heat;
        drift->healthSliderImage = heatFill;
        drift->damageIcon = icon;
        drift->delaySliderImage = startUp;
        drift->driftScoreMenu = &menu;
        drift->driftScoreText = &world.CreateObject("DriftScore").AddComponent<Text>();
        drift->totalDriftScoreText = &world.CreateObject("TotalScore").AddComponent<Text>();
        drift->driftFactorText = &world.CreateObject("Factor").AddComponent<Text>();
        world.Frame(kStep);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }
};

TEST(DriftHeatGauge, TheColourBandsFollowMaxHealthInBothHeatRuleSets) {
    struct Case {
        DriftMode mode;
        float maxHealth, value;
        // Green and red cases begin with the icon in the wrong state, so the manager has to change
        // it. Yellow cases begin with it both shown and hidden, and it must stay as it was.
        bool iconBefore;
        Color colour;
        bool iconAfter;
    } cases[] = {
        {DriftMode::Power, 200, 140, true, Color::Green(), false},
        {DriftMode::Power, 200, 141, false, kYellow, false},  // the yellow band leaves the icon alone
        {DriftMode::Power, 200, 180, true, kYellow, true},
        {DriftMode::Power, 200, 181, false, Color::Red(), true},
        {DriftMode::Power, 1000, 700, true, Color::Green(), false},
        {DriftMode::Power, 1000, 701, true, kYellow, true},
        {DriftMode::Power, 1000, 900, false, kYellow, false},
        {DriftMode::Power, 1000, 901, false, Color::Red(), true},
        {DriftMode::DelayPower, 300, 210, true, Color::Green(), false},
        {DriftMode::DelayPower, 300, 211, false, kYellow, false},
        {DriftMode::DelayPower, 300, 270, true, kYellow, true},
        {DriftMode::DelayPower, 300, 271, false, Color::Red(), true},
        {DriftMode::Delay, 300, 290, false, kUntouched, false},  // no heat gauge in this rule set
        {DriftMode::Normal, 300, 290, true, kUntouched, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << ", " << c.value << " of "
                                        << c.maxHealth);
        Gauges g(c.mode, c.maxHealth);
        // No slip is reported, so the gauge also falls by one in this frame. The colour goes by
        // the value before the fall: 141 of 200 ends at 140, yet must show yellow.
        g.heat->SetValue(c.value);
        g.heatFill->color = kUntouched;
        g.icon->SetActive(c.iconBefore);
        g.Frames(1);
        EXPECT_EQ(g.heatFill->color, c.colour);
        EXPECT_EQ(g.icon->activeSelf(), c.iconAfter);
    }
}

TEST(DriftHeatGauge, BetweenDriftsItFallsOnePerFrameWhileNoSlipIsReported) {
    struct Case {
        DriftMode mode;
        // Beginning at 50, thirty frames leave 20. Thirty more would reach -10, so the 0 shows
        // that the fall stops at the bottom.
        float afterThirtyFrames, afterSixty;
    } cases[] = {
        {DriftMode::Power, 20, 0},  // and stops at 0
        {DriftMode::DelayPower, 20, 0},
        {DriftMode::Delay, 50, 50},
        {DriftMode::Normal, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Gauges g(c.mode);
        g.heat->SetValue(50);
        g.Frames(30);
        EXPECT_EQ(g.heat->value(), c.afterThirtyFrames);
        g.Frames(30);
        EXPECT_EQ(g.heat->value(), c.afterSixty);
        // Confirms that no drift was running, so the fall above was really the one between drifts.
        ASSERT_FALSE(g.drift->isDrifting);

        // Slip reported before a drift has begun: the gauge holds.
        g.heat->SetValue(50);
        g.drift->isDriftingTemp = true;
        g.Frames(30);
        EXPECT_EQ(g.heat->value(), 50);
    }
}

TEST(DriftStartUpGauge, DrainsInProportionToSpeedAndDrainFactorOverGameTime) {
    struct Case {
        DriftMode mode;
        float speed, driftDelaySpeed, timeScale;
        // Speed 25 with factor 10 gives 500 / 250 = 2 s, or 120 frames. Speed 50 takes 1 s of game
        // time, but at time scale 0.5 that is 120 frames instead of 60.
        int framesToEmpty;  // 500 / (driftDelaySpeed × speed) game seconds
    } cases[] = {
        {DriftMode::Delay, 25, 10, 1, 120},
        {DriftMode::Delay, 100, 10, 1, 30},
        {DriftMode::Delay, 50, 20, 1, 30},
        {DriftMode::Delay, 50, 10, 0.5f, 120},  // a slowed clock drains slower
        {DriftMode::DelayPower, 25, 10, 1, 120},
        {DriftMode::DelayPower, 200, 5, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << ", speed " << c.speed
                                        << ", factor " << c.driftDelaySpeed << ", time scale " << c.timeScale);
        Gauges g(c.mode, 300, c.driftDelaySpeed);
        // Set after the constructor's frame, so the whole drain runs on the changed clock.
        g.world.SetTimeScale(c.timeScale);
        g.drift->speed = c.speed;
        g.drift->isDriftingTemp = true;
        // One call is enough, as no wheel is there to arm a stop.
        g.drift->StartDrfit();
        g.Frames(c.framesToEmpty / 2);
        EXPECT_NEAR(g.startUp->fillAmount(), 0.5f, 1e-3f);
        EXPECT_FALSE(g.drift->canDriftValue());

        int frames = c.framesToEmpty / 2;
        // The limit of twice the expected count makes a gauge that never empties fail the checks
        // below instead of looping forever.
        while (!g.drift->canDriftValue() && frames < 2 * c.framesToEmpty) {
            g.Frames(1);
            ++frames;
        }
        // One frame of tolerance, because adding up the steps can leave a sliver of the gauge for
        // one more frame.
        EXPECT_NEAR(frames, c.framesToEmpty, 1);
        EXPECT_EQ(g.startUp->fillAmount(), 0);
        EXPECT_EQ(g.drift->driftScore, 0) << "the frame that empties the gauge earns nothing";
        g.Frames(1);
        // Points go by frames and are not scaled with the clock: at time scale 0.5, speed 50 still
        // earns 0.5 in one frame, not 0.25.
        EXPECT_FLOAT_EQ(g.drift->driftScore, c.speed / 100);
    }
}

}  // namespace
}  // namespace skid
