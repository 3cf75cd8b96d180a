// Slides as people drive them (see HumanDriver.h and SlideRig.h) on every player car, on an open
// road box: a slide counts as held while the drift angle stays between 15 and 45 degrees, to the
// same side, for at least 3 seconds. The throttle and the counter-steer decide the slide, so
// care pays: the expert holds what the careless cannot, and holding full opposite lock with the
// throttle floored holds nothing at any assist level. The full tables: driver_tables (README).

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SlideRig.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {
namespace {

const char* const kCars[] = {"templates/car1.json", "templates/car2.json", "templates/car3.json"};

HumanDriver::Hands HandsFor(int n) { return n % 3 == 2 ? HumanDriver::Hands::Stick : HumanDriver::Hands::Keyboard; }

class HeldSlide : public SlideRig {
protected:
    // Tries held out of `tries`, entering at each of `speeds`, turning right and left by turns.
    int Held(Person who, std::initializer_list<float> speeds, int tries) {
        int held = 0;
        for (float mph : speeds)
            for (int n = 0; n < tries; ++n) held += Run(HandsFor(n), PlanFor(who, mph, n), 14).Held();
        return held;
    }
};

// At the standard assist, four tries from 50 and from 70 mph on every car: the expert holds nearly
// all, the careless over-correcting player some, and the slow beginner no more than that.
TEST_F(HeldSlide, TheExpertHoldsMostAndTheCarelessHoldLess) {
    int expert = 0, sloppy = 0, beginner = 0;
    for (const char* car : kCars) {
        ASSERT_TRUE(Open(car, AssistLevel::Standard));
        const int held = Held(Person::Expert, {50, 70}, 4);
        EXPECT_GE(held, 7) << car;
        expert += held;
        sloppy += Held(Person::Sloppy, {50, 70}, 4);
        beginner += Held(Person::Beginner, {50, 70}, 4);
    }
    std::printf("held of 24: expert %d, sloppy %d, beginner %d\n", expert, sloppy, beginner);
    EXPECT_GT(sloppy, 0);
    EXPECT_LT(sloppy, expert);
    EXPECT_LE(beginner, sloppy);
}

// Each level helps as far as it says: the same expert holds more with more help, from 50 and
// 70 mph on every car.
TEST_F(HeldSlide, EachAssistLevelHelpsTheExpertMoreThanTheOneBelowIt) {
    int held[3] = {};
    for (const char* car : kCars)
        for (AssistLevel level : {AssistLevel::Off, AssistLevel::Light, AssistLevel::Standard}) {
            ASSERT_TRUE(Open(car, level));
            held[static_cast<int>(level)] += Held(Person::Expert, {50, 70}, 4);
        }
    std::printf("held of 24: off %d, light %d, standard %d\n", held[0], held[1], held[2]);
    EXPECT_LT(held[0], held[1]);
    EXPECT_LT(held[1], held[2]);
}

// The one rule (full opposite lock, throttle floored) holds no slide at any level: within 3 s
// the car straightens or spins.
TEST_F(HeldSlide, FullOppositeLockWithTheThrottleFlooredHoldsNothingAtAnyLevel) {
    for (const char* car : kCars)
        for (AssistLevel level : {AssistLevel::Off, AssistLevel::Light, AssistLevel::Standard}) {
            ASSERT_TRUE(Open(car, level));
            for (float mph : {50.0f, 70.0f})
                for (int n = 0; n < 2; ++n) {
                    const Slide s = Run(HandsFor(n), PlanFor(Person::OneRule, mph, n), 12);
                    EXPECT_LT(s.longest, kHeldSeconds) << car << " level " << static_cast<int>(level) << ", " << mph
                                                       << " mph, try " << n;
                }
        }
}

// Full lock into the turn with the throttle floored spins every car within 3 s, from 45 and 60 mph.
TEST_F(HeldSlide, FullLockIntoTheTurnWithTheThrottleFlooredSpinsEveryCar) {
    for (const char* car : kCars)
        for (float entry : {45.0f, 60.0f}) {
            ASSERT_TRUE(Open(car, AssistLevel::Standard));
            while (mph() < entry) Frame({1, 0, false});
            bool spun = false;
            for (int i = 0; i < 3 * 60 && !spun; ++i) {
                Frame({1, 1, false});
                spun = std::fabs(Angle()) > 90;
            }
            EXPECT_TRUE(spun) << car << " from " << entry << " mph";
        }
}

// In a held slide, lifting shrinks the angle and flooring the throttle grows it, over the half
// second after the hands move (three tries with the stick, whose steering holds still, on each car).
TEST_F(HeldSlide, LiftingShrinksTheSlideAndFlooringItGrowsIt) {
    for (const char* car : kCars) {
        ASSERT_TRUE(Open(car, AssistLevel::Standard));
        for (float pedal : {0.0f, 1.0f}) {
            float change = 0;
            for (int n = 0; n < 3; ++n) {
                HumanDriver::Plan plan = PlanFor(Person::Expert, 50, n);
                plan.pedalAfter = 3;
                plan.pedal = pedal;
                const Slide s = Run(HumanDriver::Hands::Stick, plan, 14);
                ASSERT_GT(s.anglePedal, 15) << car << ", try " << n << ": still sliding when the pedal goes";
                change += s.anglePedalLater - s.anglePedal;
            }
            if (pedal == 0) EXPECT_LT(change, 0) << car << " lifted";
            else EXPECT_GT(change, 0) << car << " floored";
        }
    }
}

// The level is the player's, under a key of its own: Standard when none or a strange one is kept.
TEST(AssistLevel, IsKeptUnderItsOwnKeyAndStandardByDefault) {
    StoredPreferences prefs;
    EXPECT_EQ(DriftAssist::StoredLevel(prefs), AssistLevel::Standard);
    const std::pair<int, AssistLevel> cases[] = {
        {0, AssistLevel::Off}, {1, AssistLevel::Light}, {2, AssistLevel::Standard}, {7, AssistLevel::Standard}, {-1, AssistLevel::Standard}};
    for (const auto& [stored, level] : cases) {
        prefs.WriteInt("assist", stored);
        EXPECT_EQ(DriftAssist::StoredLevel(prefs), level) << stored;
    }
    DriftAssist::StoreLevel(prefs, AssistLevel::Light);
    EXPECT_EQ(prefs.ReadInt("assist"), 1);
}

}  // namespace
}  // namespace skid
