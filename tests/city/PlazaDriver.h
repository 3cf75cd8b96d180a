#pragma once
// A person drifting figures of eight on the city's plaza: the eight's loops go round the two
// barriers on one diagonal and cross in the plaza's middle. Between slides it drives the line
// as on a road, aiming a little ahead on it and slowing for its bends; a drifter comes in at its
// entry speed, flicks into each loop and holds the slide with the throttle while the wheels point
// along the line, and at the crossing flicks into the next loop, until the slide has carried it
// far off the line, spun or nearly stopped. Its reactions, looks and over-correction are the
// person's plan of People.h; the grip-only driver never flicks. When the car is wedged it backs
// out, then presses the reset key (T). It sees only what a player sees and acts through
// HumanHands, keys only.

#include <algorithm>
#include <cmath>
#include <vector>

#include "drift/HumanDriver.h"
#include "drift/People.h"

#include "city/CityLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

class PlazaDriver {
public:
    PlazaDriver(const CityLayout& layout, Person who, int seed)
        : who_(who), plan_(PlanFor(who, 0, seed)),
          hands_(HumanHands::Kind::Keyboard, {plan_.reaction, plan_.lookEvery, plan_.lookPhase}) {
        LayOut(layout.Plaza().Centre(), layout.Plaza().Width());
    }

    // Where a run starts: the eight's crossing, heading along it (yaw in degrees).
    Vector3 start() const { return {path_[kStart].x, 0.05f, path_[kStart].z}; }
    float startYaw() const {
        const Flat t = path_[kStart + 1] - path_[kStart];
        return std::atan2(t.x, t.z) * kRad2Deg;
    }

    void Frame(World& world, Input& input, double frameSeconds) {
        hands_.Frame(input, world.time().time, frameSeconds, [&] { return Decide(world); });
    }

    int slides() const { return slides_; }
    int resets() const { return resets_; }

private:
    using Keys = HumanHands::Keys;
    struct Flat {
        float x = 0, z = 0;
        Flat operator+(Flat b) const { return {x + b.x, z + b.z}; }
        Flat operator-(Flat b) const { return {x - b.x, z - b.z}; }
        Flat operator*(float s) const { return {x * s, z * s}; }
        float Dot(Flat b) const { return x * b.x + z * b.z; }
        float Length() const { return std::sqrt(x * x + z * z); }
    };
    struct Sight {
        double time = 0;
        Flat at, facing;
        float mph = 0;
        float angle = 0;  // drift angle, degrees: + the nose right of the travel
    };
    enum class Mode { Drive, Slide, Reverse, Reset };

    static constexpr int kPoints = 720;
    static constexpr int kStart = kPoints / 4;       // the crossing
    static constexpr float kMph = 2.23693633f;       // per metre a second
    static constexpr float kLobe = 0.4f;             // of the half-length from the middle on: a loop
    static constexpr float kOffLine = 20;            // m from the line at which a slide is given up
    static constexpr double kStuckSeconds = 1.5;
    static constexpr float kEntryMph = 40;
    static constexpr float kRotated = 10;  // degrees into the turn at which the handbrake is let go

    // A lemniscate along the diagonal through the barriers at (-d, -d) and (d, d): tips 50 m out,
    // short of the lamps round the plaza, each loop 15 m across at its barrier.
    void LayOut(Vector3 centre, float width) {
        const float a = width * 0.373f;
        const Flat along{0.70710678f, 0.70710678f}, across{-0.70710678f, 0.70710678f};
        halfLength_ = a;
        centre_ = {centre.x, centre.z};
        for (int i = 0; i < kPoints; ++i) {
            const float t = 2 * kPi * i / kPoints, s = std::sin(t), c = std::cos(t), q = 1 + s * s;
            path_.push_back(centre_ + along * (a * c / q) + across * (a * s * c / q));
        }
        index_ = kStart;
    }
    const Flat& P(int i) const { return path_[static_cast<std::size_t>(((i % kPoints) + kPoints) % kPoints)]; }

    Keys Decide(World& world) {
        SceneObject* car = world.FindWithTag("Player");
        if (!car) return {};
        const Sight s = See(*car, world.time().time);
        const float off = Track(s);
        WatchForWedge(s);
        switch (mode_) {
        case Mode::Reverse: return BackOut(s);
        case Mode::Reset: return PressReset(s);
        case Mode::Slide:
            if (LoopDone() && Moving(s, off)) return StartSlide(s);  // linked into the next loop
            if (!LoopDone() && Moving(s, off)) return HoldSlide(s);
            mode_ = Mode::Drive;
            calmFrom_ = s.time + 1;
            break;
        case Mode::Drive:
            if (WantsSlide(s, off)) return StartSlide(s);
            break;
        }
        return DriveLine(s);
    }

    static Sight See(const SceneObject& car, double time) {
        Sight s;
        s.time = time;
        const Vector3 p = car.node().position(), f = car.node().forward();
        s.at = {p.x, p.z};
        const float flat = std::sqrt(f.x * f.x + f.z * f.z);
        s.facing = flat > 1e-3f ? Flat{f.x / flat, f.z / flat} : Flat{0, 1};
        if (const auto* c = car.GetComponent<VehicleController2017>()) s.mph = c->currentSpeed;
        if (const auto* body = car.GetComponent<RigidBody>(); body && s.mph > 3) {
            const Vector3 v = car.node().InverseTransformDirection(body->velocity());
            s.angle = -std::atan2(v.x, v.z) * kRad2Deg;
        }
        return s;
    }

    // The nearest point of the line a little behind to well ahead of the last one (the whole
    // line when the car is far from it, after a reset); metres off it.
    float Track(const Sight& s) {
        auto nearest = [&](int from, int to) {
            int best = index_;
            float d = 1e9f;
            for (int i = from; i <= to; ++i)
                if (const float e = (P(i) - s.at).Length(); e < d) d = e, best = ((i % kPoints) + kPoints) % kPoints;
            return std::pair{best, d};
        };
        auto [i, d] = nearest(index_ - 10, index_ + 60);
        if (d > 20) std::tie(i, d) = nearest(0, kPoints - 1);
        index_ = i;
        return d;
    }
    // +1 where the line bends right, -1 left.
    int TurnAt(int i) const {
        const Flat t1 = P(i) - P(i - 3), t2 = P(i + 3) - P(i);
        return t2.x * t1.z - t2.z * t1.x < 0 ? 1 : -1;
    }
    float AlongAxis(int i) const {
        const Flat d = P(i) - centre_;
        return std::fabs(d.x + d.z) * 0.70710678f / halfLength_;
    }
    static float Bearing(const Sight& s, Flat to) {
        const Flat d = to - s.at;
        const Flat right{s.facing.z, -s.facing.x};
        return std::atan2(d.Dot(right), d.Dot(s.facing)) * kRad2Deg;
    }
    Flat Ahead(float metres) const {
        int i = index_;
        for (float left = metres; left > 0; ++i) left -= (P(i + 1) - P(i)).Length();
        return P(i);
    }
    // The speed the line's bends allow over the next 35 m, by the radius through three points.
    float BendMph() const {
        float slowest = 40;
        for (int i = index_; i < index_ + 60; i += 4) {
            const Flat a = P(i - 8), b = P(i), c = P(i + 8);
            const float cross = std::fabs((b - a).x * (c - a).z - (b - a).z * (c - a).x);
            const float r = (b - a).Length() * (c - b).Length() * (c - a).Length() / std::max(2 * cross, 1e-3f);
            slowest = std::min(slowest, std::sqrt(0.8f * 9.81f * r) * kMph);
        }
        return slowest;
    }

    // Along the line on grip: the nose at a point a second and a bit ahead, the throttle to the
    // bends' speed and off while the tail is out.
    Keys DriveLine(const Sight& s) {
        Keys k;
        const float bearing = Bearing(s, Ahead(8 + 0.8f * s.mph / kMph));
        const double dt = s.time - lastBearingAt_;
        const float rate = dt > 0 && dt < 0.5 ? static_cast<float>((bearing - lastBearing_) / dt) : 0.0f;
        lastBearing_ = bearing, lastBearingAt_ = s.time;
        const float ahead = bearing + rate * 0.3f, offBy = std::fabs(ahead);
        ++look_;
        if (offBy > 15 || (offBy > 6 && look_ % 2 == 0) || (offBy > 2 && look_ % 4 == 0))
            HumanHands::Steer(k, ahead > 0 ? 1 : -1);
        // A drifter on the line carries its entry speed into the loop it means to slide.
        const bool onLine = (s.at - P(index_)).Length() < 6;
        const float wanted = who_ == Person::GripOnly || !onLine ? BendMph() : kEntryMph;
        const bool tailOut = s.mph > 12 && std::fabs(s.angle) > 12;
        if (s.mph < wanted && !tailOut) k.up = true;
        else if (s.mph > wanted + 5) k.down = true;
        return k;
    }

    // Into a loop on the line at speed, the nose along it, calm since the last slide.
    bool WantsSlide(const Sight& s, float off) const {
        if (who_ == Person::GripOnly || s.time < calmFrom_ || s.mph < 25 || off > 5) return false;
        if (AlongAxis(index_) < kLobe) return false;
        const Flat t = P(index_ + 3) - P(index_);
        const float heading = std::fabs(std::atan2(t.x * s.facing.z - t.z * s.facing.x, t.Dot(s.facing))) * kRad2Deg;
        return heading < 25;
    }
    // A flick into the loop ahead.
    Keys StartSlide(const Sight& s) {
        mode_ = Mode::Slide;
        side_ = TurnAt(index_ + 20);
        slideStart_ = s.time;
        lastInto_ = side_ * s.angle;
        ++slides_;
        return HoldSlide(s);
    }
    // The handbrake with the wheels into the turn until the tail comes round; then the throttle
    // holds the angle (more of it swings the tail out, less lets it come back), guessed a little
    // ahead from its swing, and the wheels point along the line. A careless plan over-corrects
    // both by its factor; the one-rule plan holds full opposite lock with the throttle floored.
    Keys HoldSlide(const Sight& s) {
        Keys k;
        const float into = side_ * s.angle;
        const double in = s.time - slideStart_;
        const double dt = s.time - lastSlideLook_;
        const float rate = dt > 0 && dt < 0.5 ? static_cast<float>((into - lastInto_) / dt) : 0.0f;
        lastInto_ = into, lastSlideLook_ = s.time;
        if (in < plan_.flickSeconds || (into < kRotated && in < 1)) {
            k.handbrake = true;
            HumanHands::Steer(k, side_);
            return k;
        }
        if (plan_.oneRule) {
            HumanHands::Steer(k, -side_);
            k.up = true;
            return k;
        }
        ++look_;
        const float error = (into + rate * static_cast<float>(plan_.anticipation) - plan_.targetAngle) * plan_.overCorrection;
        const float throttle = std::clamp(0.5f - 0.05f * error, 0.0f, 1.0f);
        k.up = throttle > 0.75f || (throttle > 0.25f && look_ % 2 == 0);
        const float bearing = Bearing(s, Ahead(8 + 0.8f * s.mph / kMph)) * plan_.overCorrection;
        if (std::fabs(bearing) > 6 || (std::fabs(bearing) > 2 && look_ % 2 == 0)) HumanHands::Steer(k, bearing > 0 ? 1 : -1);
        return k;
    }
    // Back at the crossing with the next loop turning the other way.
    bool LoopDone() const { return AlongAxis(index_) < 0.15f && TurnAt(index_ + 30) != side_; }
    // Not carried far off the line, spun or nearly stopped.
    static bool Moving(const Sight& s, float off) { return off < kOffLine && std::fabs(s.angle) < 90 && s.mph > 8; }

    void WatchForWedge(const Sight& s) {
        if (mode_ == Mode::Reverse || mode_ == Mode::Reset) return;
        slowFor_ = s.mph < 3 && lastLook_ >= 0 ? slowFor_ + (s.time - lastLook_) : 0;
        lastLook_ = s.time;
        if (slowFor_ < kStuckSeconds) return;
        slowFor_ = 0;
        modeStart_ = s.time;
        mode_ = s.time - lastBackOut_ < 10 ? Mode::Reset : Mode::Reverse;
        lastBackOut_ = s.time;
    }
    Keys BackOut(const Sight& s) {
        Keys k;
        if (s.time - modeStart_ < 1.5) {
            k.down = true;
            HumanHands::Steer(k, Bearing(s, Ahead(10)) > 0 ? -1 : 1);
            return k;
        }
        mode_ = Mode::Drive;
        lastLook_ = s.time;
        return k;
    }
    Keys PressReset(const Sight& s) {
        Keys k;
        if (s.time - modeStart_ < 0.3) {
            k.reset = true;
            return k;
        }
        ++resets_;
        mode_ = Mode::Drive;
        lastLook_ = s.time;
        return k;
    }

    Person who_;
    HumanDriver::Plan plan_;
    HumanHands hands_;
    std::vector<Flat> path_;
    Flat centre_;
    float halfLength_ = 1;
    int index_ = 0;
    Mode mode_ = Mode::Drive;
    int side_ = 1;  // of the slide: +1 right, -1 left
    double slideStart_ = 0, lastSlideLook_ = -1;
    float lastInto_ = 0;
    double calmFrom_ = 0, slowFor_ = 0, lastLook_ = -1, modeStart_ = 0, lastBackOut_ = -100;
    unsigned look_ = 0;
    float lastBearing_ = 0;
    double lastBearingAt_ = -1;
    int slides_ = 0, resets_ = 0;
};

}  // namespace skid
