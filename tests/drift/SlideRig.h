#pragma once
// One try of a person-like driver on a player car on an open road box, measured as the player
// and the score keeper see it: the longest stretch the drift angle stays between 15 and 45
// degrees to one side, whether the car spun, and the points the game's own score keeper banked.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CarOnPadFixture.h"
#include "HumanDriver.h"
#include "People.h"
#include "vehicle/DriftAssist.h"

namespace skid {

class SlideRig : public CarOnPadFixture {
protected:
    static constexpr float kHeldLow = 15, kHeldHigh = 45;  // degrees
    static constexpr double kHeldSeconds = 3;
    static constexpr float kMovingMph = 5;
    const Vector3 kStart{0, 0.02f, -900};

    struct Slide {
        double longest = 0;              // seconds of the longest held stretch
        float low = 1e9f, high = -1e9f;  // drift angle range over it, degrees into the turn
        float mphIn = 0, mphOut = 0;     // speed at its start and its end
        float mphAt5 = -1;               // speed 5 s into it; negative when it was shorter
        float anglePedal = -1;           // degrees into the turn when the hands went to the plan's pedal
        float anglePedalLater = -1;      // and half a second later
        float widest = 0;                // degrees, while moving
        bool spun = false;               // the nose swung past 90 degrees off the travel
        std::vector<int> held;           // the side of each held stretch, in order: +1 right, -1 left
        float banked = 0;                // points the score keeper banked, with what still runs
        bool Held() const { return longest >= kHeldSeconds; }
    };

    bool Open(const char* carTemplate, AssistLevel level) {
        if (!LoadCar(carTemplate)) return false;
        DriftAssist::StoreLevel(prefs, level);
        OpenPad(3000, kStart);
        return true;
    }

    // Drives one try for `seconds` and measures its slides.
    Slide Run(HumanDriver::Hands hands, const HumanDriver::Plan& plan, double seconds) {
        PlaceCar(kStart, 0);
        Drive({}, 0.5);
        const float bankedBefore = drift().totalDriftScore;
        HumanDriver driver(hands, plan);
        Slide s;
        const double start = world.time().time;
        Stretch run;
        auto close = [&] {
            if (run.seconds >= kHeldSeconds) {
                s.held.push_back(run.side);
                if (run.seconds > s.longest)
                    s.longest = run.seconds, s.low = run.low, s.high = run.high, s.mphIn = run.mphIn, s.mphOut = run.mphOut, s.mphAt5 = run.mphAt5;
            }
            run = {};
        };
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            driver.Frame(input, {world.time().time - start, mph(), Angle()}, kFrame);
            world.Frame(kFrame);
            const float now = Angle();
            const int side = now > 0 ? 1 : -1;
            const bool moving = mph() > kMovingMph;
            if (moving && std::fabs(now) > 90) s.spun = true;
            if (moving) s.widest = std::max(s.widest, std::fabs(now));
            const bool held = moving && std::fabs(now) >= kHeldLow && std::fabs(now) <= kHeldHigh;
            if (!held || (run.side != 0 && side != run.side)) close();
            if (held) run.Add(side, std::fabs(now), mph());
            if (driver.pedalDecided() >= 0) {
                const double hands = driver.pedalDecided() + plan.reaction, t = world.time().time - start;
                if (t >= hands && s.anglePedal < 0) s.anglePedal = driver.side() * now;
                if (t >= hands + 0.5 && s.anglePedalLater < 0) s.anglePedalLater = driver.side() * now;
            }
        }
        close();
        s.banked = drift().totalDriftScore + drift().driftScore * drift().driftFactorValue() - bankedBefore;
        return s;
    }

    // Drift angle, degrees: + the nose right of the travel.
    float Angle() const { return -driftAngle() * kRad2Deg; }

private:
    struct Stretch {
        double seconds = 0;
        float low = 1e9f, high = -1e9f, mphIn = 0, mphOut = 0, mphAt5 = -1;
        int side = 0;
        void Add(int s, float degrees, float speed) {
            if (seconds == 0) mphIn = speed;
            side = s, seconds += kFrame, mphOut = speed;
            if (mphAt5 < 0 && seconds >= 5) mphAt5 = speed;
            low = std::min(low, degrees), high = std::max(high, degrees);
        }
    };
};

}  // namespace skid
