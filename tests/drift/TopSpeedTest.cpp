// Each player car on a road box kilometres long at full throttle: air and rolling resistance
// set a top speed of its own, it gets there at a car's pace, and off the throttle it slows.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CarOnPadFixture.h"

namespace skid {
namespace {

struct TopSpeedCase {
    const char* file;
    float topLow, topHigh;   // mph
    double to60Low, to60High;  // s
    double to100High;        // s
};

// The coupe is the all-rounder, the hatchback slow at the top, the muscle car the fastest.
const TopSpeedCase kCars[] = {
    {"templates/car1.json", 135, 155, 4.0, 6.5, 12.5},
    {"templates/car2.json", 105, 125, 5.0, 9.0, 30.0},
    {"templates/car3.json", 150, 175, 3.5, 6.0, 11.0},
};

class TopSpeed : public CarOnPadFixture, public ::testing::WithParamInterface<TopSpeedCase> {};

TEST_P(TopSpeed, FullThrottleLevelsOffAtTheCarsTopSpeedAndCoastingSlowsIt) {
    const TopSpeedCase& c = GetParam();
    ASSERT_TRUE(LoadCar(c.file));
    OpenPad(8000, {0, 0.02f, -3900});
    Drive({}, 1);
    double to60 = 0, to100 = 0;
    float at40s = 0;
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        Frame({1, 0, false});
        const double t = frame * kFrame;
        if (to60 == 0 && mph() >= 60) to60 = t;
        if (to100 == 0 && mph() >= 100) to100 = t;
        if (frame == 60 * 40) at40s = mph();
    }
    const float top = mph();
    std::printf("%s: top %.1f mph, 0-60 %.2f s, 0-100 %.2f s\n", c.file, top, to60, to100);
    EXPECT_GT(top, c.topLow);
    EXPECT_LT(top, c.topHigh);
    EXPECT_LT(top - at40s, 0.01f * top) << "levelled off";
    EXPECT_GT(to60, c.to60Low);
    EXPECT_LT(to60, c.to60High);
    EXPECT_GT(to100, 0);
    EXPECT_LT(to100, c.to100High);

    Drive({}, 3);
    const float coasted = mph();
    EXPECT_LT(coasted, top - 10) << "off the throttle";
    Drive({}, 3);
    EXPECT_LT(mph(), coasted - 10);
}

INSTANTIATE_TEST_SUITE_P(ThreeCars, TopSpeed, ::testing::ValuesIn(kCars), [](const auto& info) {
    return std::string(info.param.file).substr(10, 4);
});

}  // namespace
}  // namespace skid
