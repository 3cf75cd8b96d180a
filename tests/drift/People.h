#pragma once
// People: the plans of the drivers the tests and the driver tables use, each try's reaction and
// look phase varied from the try's number.

#include "HumanDriver.h"

namespace skid {

enum class Person { Expert, Sloppy, Beginner, OneRule, GripOnly, SharpExpert };

inline const char* PersonName(Person p) {
    switch (p) {
        case Person::Expert: return "expert";
        case Person::Sloppy: return "sloppy";
        case Person::Beginner: return "beginner";
        case Person::OneRule: return "one-rule";
        case Person::GripOnly: return "grip-only";
        case Person::SharpExpert: return "expert, 100 ms, 20 looks/s";
    }
    return "?";
}

// A person's plan for try number `n`: the reaction and the phase of the looks vary a little from
// try to try, as a person's do; odd tries turn left.
inline HumanDriver::Plan PlanFor(Person who, float entryMph, int n) {
    HumanDriver::Plan plan;
    plan.entryMph = entryMph;
    plan.side = n % 2 ? -1 : 1;
    const double jitter = ((n * 7919) % 11) / 10.0;  // 0..1, spread over the tries
    plan.flickSeconds = 0.3 + 0.1 * jitter;
    switch (who) {
        case Person::Expert:
        case Person::OneRule:
        case Person::GripOnly:
            plan.reaction = 0.15 + 0.05 * jitter;
            plan.lookEvery = 1.0 / 8;
            break;
        case Person::SharpExpert:
            plan.reaction = 0.09 + 0.02 * jitter;
            plan.lookEvery = 1.0 / 20;
            break;
        case Person::Sloppy:
            plan.reaction = 0.23 + 0.04 * jitter;
            plan.lookEvery = 1.0 / 8;
            plan.overCorrection = 1.3f;
            plan.anticipation = 0.1;
            break;
        case Person::Beginner:
            plan.reaction = 0.38 + 0.04 * jitter;
            plan.lookEvery = 1.0 / 4;
            plan.overCorrection = 1.3f;
            plan.anticipation = 0.1;
            break;
    }
    plan.lookPhase = plan.lookEvery * jitter;
    plan.oneRule = who == Person::OneRule;
    return plan;
}

}  // namespace skid
