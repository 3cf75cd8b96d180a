/*
 * Checks that a speed gauge copies a car's speed to its slider, colours the fill by how full the
 * bar is and prints the rounded speed. The fixture wires one gauge to its slider, fill and text.
 * Each test then sets a speed or a slider value, runs a frame and reads back what the gauge wrote.
 * The label's rounding is tested separately, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ViewsFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle_package/VehiclePackageCar.h"
#include "views/SpeedGauge.h"

namespace skid {
namespace {

// A gauge as the HUD holds it: a slider with its fill on the first child, and a text.
class SpeedGaugeTest : public ViewsFixture {
protected:
    // The member initialisers have already created the gauge and nulled the pointers, so this body
    // can wire them without being overwritten.
    SpeedGaugeTest() {
        SceneObject& bar = world.CreateObject("Bar");
        slider = &bar.AddComponent<Slider>();
        SceneObject& fill = world.CreateObject("Fill");
        fill.SetParent(&bar);
        gauge.speedSlider = slider;
        gauge.fillImage = &fill.AddComponent<Image>();
        gauge.speedText = &world.CreateObject("Speed").AddComponent<Text>();
    }
    // Sets body, which is null until then, so a test calls this before giving the car a velocity.
    VehiclePackageCar& Car(float maxSpeed) {
        SceneObject& car = PlayerCar({0, 0.5f, 0}, 0);
        body = car.GetComponent<RigidBody>();
        VehiclePackageCar& c = car.AddComponent<VehiclePackageCar>();
        c.maxSpeed = maxSpeed;
        return c;
    }
    std::string Shown() const { return gauge.speedText->text; }

    SpeedGauge& gauge = world.CreateObject("Gauge").AddComponent<SpeedGauge>();
    Slider* slider = nullptr;
    RigidBody* body = nullptr;
};

TEST_F(SpeedGaugeTest, FeedsItsSliderFromTheCarAndShowsTheSpeedOfTheSameFrame) {
    VehiclePackageCar& car = Car(240);
    // Set before the first frame, because that is when the gauge takes the slider's maximum from
    // the car.
    gauge.car = &car;
    body->SetVelocity({0, 0, 10});
    Frame();
    EXPECT_EQ(slider->maxValue(), 240);
    EXPECT_GT(car.currentSpeed(), 0);
    EXPECT_FLOAT_EQ(slider->value(), car.currentSpeed());
    EXPECT_EQ(Shown(), SpeedGauge::SpeedLabel(car.currentSpeed(), "km/h"));

    // A second, different speed exposes a gauge that lags: one frame behind, it would still show
    // the speed from velocity 10.
    body->SetVelocity({0, 0, 25});
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), car.currentSpeed());
    EXPECT_EQ(Shown(), SpeedGauge::SpeedLabel(car.currentSpeed(), "km/h"));

    car.maxSpeed = 100;  // the maximum is taken once, when the gauge starts
    Frame();
    EXPECT_EQ(slider->maxValue(), 240);
}

TEST_F(SpeedGaugeTest, WithoutACarItShowsWhateverSetsTheSliderAndLeavesTheMaximumAlone) {
    Car(240);  // in the scene, but not given to the gauge
    slider->SetMaxValue(200);
    body->SetVelocity({0, 0, 30});
    Frame();
    EXPECT_EQ(slider->maxValue(), 200);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(Shown(), "0 km/h");

    gauge.unitLabel = "mph";
    // With no car to overwrite it, the value set by hand survives the frame and is rounded from
    // 86.6 to 87.
    slider->SetValue(86.6f);
    Frame();
    EXPECT_EQ(Shown(), "87 mph");
}

TEST_F(SpeedGaugeTest, TheFillTurnsFromCalmToHotAsTheBarFills) {
    gauge.calmColor = {0, 1, 0, 1};
    gauge.hotColor = {1, 0, 0, 0.5f};
    slider->SetMaxValue(200);
    struct Case {
        float value;
        Color fill;
    };
    // The blend is linear in value / maximum, alpha included: 50 of 200 is 0.25, so red is 0.25,
    // green 1 - 0.25 = 0.75 and alpha 1 - 0.25 * 0.5 = 0.875.
    for (const Case& c : {Case{0, {0, 1, 0, 1}}, Case{50, {0.25f, 0.75f, 0, 0.875f}}, Case{200, {1, 0, 0, 0.5f}}}) {
        slider->SetValue(c.value);
        Frame();
        const Color shown = gauge.fillImage->color;
        EXPECT_FLOAT_EQ(shown.r, c.fill.r) << c.value;
        EXPECT_FLOAT_EQ(shown.g, c.fill.g) << c.value;
        EXPECT_FLOAT_EQ(shown.b, c.fill.b) << c.value;
        EXPECT_FLOAT_EQ(shown.a, c.fill.a) << c.value;
    }
    // The last case left the fill hot, so finding it calm shows that this frame coloured it anew.
    slider->SetMaxValue(0);  // an empty gauge is calm, not a division by zero
    Frame();
    EXPECT_EQ(gauge.fillImage->color, gauge.calmColor);
}

TEST(SpeedLabel, RoundsToWholeUnitsAndNeverShowsLessThanNothing) {
    struct Case {
        float speed;
        const char* shown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 259.5 pins the half going up, and -3 is held at zero. NaN needs its own case because a check
    // such as speed < 0 is false for it.
    for (const Case& c : {Case{86.6f, "87 mph"}, Case{86.4f, "86 mph"}, Case{0.49f, "0 mph"}, Case{-3, "0 mph"},
                          Case{259.5f, "260 mph"}, Case{nan, "0 mph"}})
        EXPECT_EQ(SpeedGauge::SpeedLabel(c.speed, "mph"), c.shown) << c.speed;
}

}  // namespace
}  // namespace skid
