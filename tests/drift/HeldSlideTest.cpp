// Slides held by a driver that steers like a person (see HumanDriver.h), on each player car at
// entries of 30, 50 and 70 mph, on an open road box: a slide counts as held while the drift
// angle stays between 15 and 45 degrees, to the same side, for at least 3 seconds.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "CarOnPadFixture.h"
#include "HumanDriver.h"
#include "vehicle/DriftAssist.h"

namespace skid {
namespace {

constexpr float kHeldLow = 15, kHeldHigh = 45;  // degrees
constexpr double kHeldSeconds = 3;
const Vector3 kStart{0, 0.02f, -900};

struct Slide {
    double longest = 0;               // seconds of the longest held stretch
    float low = 1e9f, high = -1e9f;   // drift angle range over it, degrees into the turn
    float widest = 0;                 // degrees, while moving
    bool spun = false;                // the nose swung past 90 degrees off the travel
    std::vector<int> held;            // the side of each held stretch, in order: +1 right, -1 left
};

class HeldSlideRig : public CarOnPadFixture {
protected:
    // Drives one try and measures its slides.
    Slide Run(HumanDriver::Hands hands, const HumanDriver::Plan& plan, double seconds) {
        PlaceCar(kStart, 0);
        Drive({}, 0.5);
        HumanDriver driver(hands, plan);
        Slide s;
        const double start = world.time().time;
        double run = 0;
        float low = 1e9f, high = -1e9f;
        int runSide = 0;
        auto close = [&] {
            if (run >= kHeldSeconds) {
                s.held.push_back(runSide);
                if (run > s.longest) s.longest = run, s.low = low, s.high = high;
            }
            run = 0, low = 1e9f, high = -1e9f, runSide = 0;
        };
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            const float angle = -driftAngle() * kRad2Deg;
            driver.Frame(input, {world.time().time - start, mph(), angle}, kFrame);
            world.Frame(kFrame);
            const float now = -driftAngle() * kRad2Deg;
            const int side = now > 0 ? 1 : -1;
            if (mph() > 5 && std::fabs(now) > 90) s.spun = true;
            if (mph() > 5) s.widest = std::max(s.widest, std::fabs(now));
            const bool held = mph() > 5 && std::fabs(now) >= kHeldLow && std::fabs(now) <= kHeldHigh;
            if (!held || (runSide != 0 && side != runSide)) close();
            if (held) {
                runSide = side;
                run += kFrame;
                low = std::min(low, std::fabs(now));
                high = std::max(high, std::fabs(now));
            }
        }
        close();
        return s;
    }
};

struct Tries {
    int tries = 0, held = 0;
    double longest = 0;
    float low = 1e9f, high = -1e9f;  // angle range over the held slides
};

class HeldSlide : public HeldSlideRig {
protected:
    // Six tries, the driver's timing varied a little each time, turning right and left by turns.
    Tries TryCell(HumanDriver::Hands hands, float entryMph) {
        Tries r;
        for (int t = 0; t < 6; ++t) {
            HumanDriver::Plan plan;
            plan.entryMph = entryMph;
            plan.side = t % 2 ? -1 : 1;
            plan.reaction = 0.13 + 0.012 * t;
            plan.lookPhase = 0.017 * t;
            plan.flickSeconds = 0.3 + 0.03 * t;
            const Slide s = Run(hands, plan, 14);
            ++r.tries;
            r.longest = std::max(r.longest, s.longest);
            if (s.longest < kHeldSeconds) continue;
            ++r.held;
            r.low = std::min(r.low, s.low);
            r.high = std::max(r.high, s.high);
        }
        return r;
    }
};

struct Cell {
    const char* car;
    float entryMph;
};

// Every car with the keys; the touch buttons, which feed the same easing, on the first car.
std::vector<std::tuple<Cell, HumanDriver::Hands>> AllCells() {
    std::vector<std::tuple<Cell, HumanDriver::Hands>> cells;
    for (const char* car : {"templates/car1.json", "templates/car2.json", "templates/car3.json"})
        for (float mph : {30.0f, 50.0f, 70.0f}) {
            cells.push_back({{car, mph}, HumanDriver::Hands::Keyboard});
            if (car == std::string("templates/car1.json")) cells.push_back({{car, mph}, HumanDriver::Hands::Touch});
        }
    return cells;
}

class EachCellAndHands : public HeldSlide,
                         public ::testing::WithParamInterface<std::tuple<Cell, HumanDriver::Hands>> {};

TEST_P(EachCellAndHands, TwoThirdsOfTheTriesHoldASlideOf3Seconds) {
    const auto [c, hands] = GetParam();
    ASSERT_TRUE(LoadCar(c.car));
    OpenPad(2000, kStart);
    const Tries r = TryCell(hands, c.entryMph);
    std::printf("| %s | %s | %.0f mph | %d | %d | %.1f s | %.0f-%.0f deg |\n", c.car + 10,
                hands == HumanDriver::Hands::Keyboard ? "keys" : "touch", c.entryMph, r.tries, r.held, r.longest,
                r.low, r.high);
    EXPECT_GE(3 * r.held, 2 * r.tries);
}

INSTANTIATE_TEST_SUITE_P(ThreeCars, EachCellAndHands, ::testing::ValuesIn(AllCells()),
                         [](const auto& info) {
                             const Cell& c = std::get<0>(info.param);
                             return std::string(c.car + 10, 4) + "_" + std::to_string(static_cast<int>(c.entryMph)) +
                                    (std::get<1>(info.param) == HumanDriver::Hands::Keyboard ? "_keys" : "_touch");
                         });

// Left, held for 4 s, then a flick the other way and a second slide, right, held as long.
TEST_F(HeldSlide, TheDriverLinksASlideLeftToASlideRight) {
    for (const char* file : {"templates/car1.json", "templates/car2.json", "templates/car3.json"}) {
        ASSERT_TRUE(LoadCar(file));
        OpenPad(2000, kStart);
        HumanDriver::Plan plan;
        plan.entryMph = 70;
        plan.side = -1;
        plan.linkAfter = 3.2;
        const Slide s = Run(HumanDriver::Hands::Keyboard, plan, 20);
        EXPECT_EQ(s.held, (std::vector<int>{-1, 1})) << file;
        EXPECT_FALSE(s.spun) << file;
    }
}

// The assist only helps a driver who catches the slide: the throttle floored with the wheel
// kept turned into the slide, or the handbrake held far too long at full lock, spins every car.
TEST_F(HeldSlide, TooMuchThrottleOrSteeringStillSpinsTheCar) {
    struct Greed {
        const char* what;
        bool floored, steersIn;
        double flickSeconds;
    };
    const Greed greed[] = {{"floored, steering in", true, true, 0.35}, {"handbrake for 2 s", false, false, 2}};
    for (const char* file : {"templates/car1.json", "templates/car2.json", "templates/car3.json"}) {
        ASSERT_TRUE(LoadCar(file));
        OpenPad(2000, kStart);
        for (const Greed& g : greed) {
            HumanDriver::Plan plan;
            plan.floored = g.floored;
            plan.steersIn = g.steersIn;
            plan.flickSeconds = g.flickSeconds;
            const Slide s = Run(HumanDriver::Hands::Keyboard, plan, 12);
            EXPECT_TRUE(s.spun) << file << ", " << g.what << ": widest " << s.widest;
        }
    }
}

// The assist is what makes the slide holdable: switched off in the car's data, the same driver
// spins or loses the slide at every try.
TEST_F(HeldSlide, WithTheAssistOffTheSameDriverHoldsNoSlide) {
    ASSERT_TRUE(LoadCar("templates/car1.json"));
    car->GetComponent<DriftAssist>()->SetEnabled(false);
    OpenPad(2000, kStart);
    EXPECT_EQ(TryCell(HumanDriver::Hands::Keyboard, 50).held, 0);
}

}  // namespace
}  // namespace skid
