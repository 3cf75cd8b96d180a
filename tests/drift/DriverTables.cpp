// The driver tables, run by hand (see README): every person of SlideRig.h on every car and
// assist level, ten tries per entry speed, half of them turning left, and the pedal and speed
// figures of the expert's held slide. Prints Markdown tables; asserts nothing.

#include <cstdio>
#include <string>

#include "SlideRig.h"

namespace skid {
namespace {

constexpr int kTries = 10;
// Both tables print these paths from their eleventh character on, so each must keep the
// ten-character folder prefix "templates/".
const char* const kCars[] = {"templates/car1.json", "templates/car2.json", "templates/car3.json"};
constexpr AssistLevel kLevels[] = {AssistLevel::Standard, AssistLevel::Light, AssistLevel::Off};

// A level that is neither Off nor Light is printed as Standard, so a new level needs its own case
// here.
const char* LevelName(AssistLevel l) {
    return l == AssistLevel::Off ? "Off" : l == AssistLevel::Light ? "Light" : "Standard";
}
// Keys for most tries, the stick for every third.
HumanDriver::Hands HandsFor(int n) { return n % 3 == 2 ? HumanDriver::Hands::Stick : HumanDriver::Hands::Keyboard; }

// Adds nothing to the rig; it gives these tables a suite name of their own, by which a test filter
// can pick them.
class DriverTables : public SlideRig {};

TEST_F(DriverTables, HeldSlides) {
    std::printf("\n| car | assist | person | 30 mph | 50 mph | 70 mph | spins | points a try |\n|---|---|---|---|---|---|---|---|\n");
    for (const char* car : kCars)
        for (AssistLevel level : kLevels)
            for (Person who : {Person::Expert, Person::SharpExpert, Person::Sloppy, Person::Beginner, Person::OneRule}) {
                // A failed open returns from the whole test, so the rows after it are not printed.
                ASSERT_TRUE(Open(car, level));
                // Started afresh for each row: held slides are counted per entry speed, spins and
                // points over all three speeds.
                int held[3] = {}, spins = 0;
                double points = 0;
                for (int m = 0; m < 3; ++m)
                    for (int n = 0; n < kTries; ++n) {
                        // m = 0, 1, 2 gives 30, 50 and 70 mph. The same n picks both hands and
                        // plan, so tries 2, 5 and 8 are on the stick.
                        const Slide s = Run(HandsFor(n), PlanFor(who, 30.0f + 20 * m, n), 14);
                        held[m] += s.Held();
                        spins += s.spun;
                        points += s.banked;
                    }
                // The points are averaged over 3 * 10 = 30 tries, including those where nothing
                // was held.
                std::printf("| %s | %s | %s | %d/%d | %d/%d | %d/%d | %d | %.0f |\n", car + 10, LevelName(level),
                            PersonName(who), held[0], kTries, held[1], kTries, held[2], kTries, spins,
                            points / (3 * kTries));
            }
}

TEST_F(DriverTables, LinksAndPedals) {
    std::printf("\n| car | links from 50 mph | speed over 5 s held (50 mph) | lift: angle in 0.5 s | floor: angle in 0.5 s |\n|---|---|---|---|---|\n");
    for (const char* car : kCars) {
        ASSERT_TRUE(Open(car, AssistLevel::Standard));
        int links = 0;
        std::string speeds, lifts, floors;
        char cell[64];
        for (int n = 0; n < kTries; ++n) {
            HumanDriver::Plan plan = PlanFor(Person::Expert, 50, n);
            plan.linkAfter = 3.5;
            const Slide s = Run(HandsFor(n), plan, 20);
            // Counts one when the first held slide is on the plan's side and the second on the
            // opposite one. The size test must come first, as it guards both indexes; slides after
            // the second don't matter.
            links += s.held.size() >= 2 && s.held[0] == plan.side && s.held[1] == -plan.side;
        }
        // Three tries are enough to show both kinds of hands: 0 and 1 on the keys, 2 on the stick.
        for (int n = 0; n < 3; ++n) {
            const Slide s = Run(HandsFor(n), PlanFor(Person::Expert, 50, n), 14);
            std::snprintf(cell, sizeof cell, "%s%.0f->%.0f", n ? ", " : "", s.mphIn, s.mphAt5);
            speeds += cell;
            for (float pedal : {0.0f, 1.0f}) {
                // A fresh plan for each pedal, so neither the link above nor the other pedal's
                // setting carries over.
                HumanDriver::Plan plan = PlanFor(Person::Expert, 50, n);
                plan.pedalAfter = 3;
                plan.pedal = pedal;
                const Slide p = Run(HandsFor(n), plan, 14);
                std::snprintf(cell, sizeof cell, "%s%.0f->%.0f", n ? ", " : "", p.anglePedal, p.anglePedalLater);
                (pedal == 0 ? lifts : floors) += cell;
            }
        }
        std::printf("| %s | %d/%d | %s | %s | %s |\n", car + 10, links, kTries, speeds.c_str(), lifts.c_str(),
                    floors.c_str());
    }
}

}  // namespace
}  // namespace skid
