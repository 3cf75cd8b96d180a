#pragma once
// A driver who tours the city as a reckless player would. It follows a route of street junctions
// from the city's own layout, on legs back to where it saw people, across the plaza, or a few
// streets on; now and then it goes for the nearest pedestrian or traffic car it sees ahead within
// reach, the kind it has struck less of by choice; and when the car is stuck it backs out,
// or presses the car's reset key (T) when backing out does not help or the car lies on its side.
// It sees what a player sees (the car, the speedometer, whatever is in plain sight about it) and
// acts only through HumanHands: ten looks a second, hands 150 ms late, keys only.

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "drift/HumanDriver.h"

#include "city/CityLayout.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

class CityDriver {
public:
    struct Plan {
        int seed = 1;                 // picks the route and the pauses between hunts
        float cruiseMph = 45;         // along a straight street
        float cornerMph = 17;         // through a junction where the route turns
        float huntMph = 40;           // while going for an agent
        float strikeMph = 26;         // the last stretch before it
        float reach = 70;             // m within which it goes for what it sees
        float cone = 45;              // degrees either side of the nose in which it looks for a target
        double huntPause = 3;         // seconds between the end of a hunt and the look for the next, about
        double huntLongest = 9;       // seconds it keeps after one target
        HumanHands::Timing timing;    // looks and reaction
    };
    // How it went, as the driver itself counts it.
    struct Log {
        int hunts = 0;       // targets gone for
        int reversals = 0;   // backed out of a wedge
        int resets = 0;      // presses of the reset key
        int junctions = 0;   // junctions of the route reached
        int peopleHit = 0;   // hunts that ended with the target down (or a car retired on the way)
        int carsHit = 0;
    };

    CityDriver(const CityLayout& layout, Plan plan)
        : layout_(layout), plan_(plan), hands_(HumanHands::Kind::Keyboard, plan.timing),
          rng_(static_cast<std::uint32_t>(plan.seed) * 2654435761u + 1) {
        plazaCentre_ = NearestJunction(Flat(layout.Plaza().Centre()));
    }

    // Before each frame: looks at the city if it is time and moves the hands.
    void Frame(World& world, Input& input, double frameSeconds) {
        hands_.Frame(input, world.time().time, frameSeconds, [&] { return Decide(world); });
    }

    const Log& log() const { return log_; }

private:
    using Keys = HumanHands::Keys;
    enum class Mode { Route, Hunt, Reverse, Reset };
    struct Flat {
        float x = 0, z = 0;
        Flat() = default;
        Flat(float x_, float z_) : x(x_), z(z_) {}
        explicit Flat(Vector3 v) : x(v.x), z(v.z) {}
        Flat operator+(Flat b) const { return {x + b.x, z + b.z}; }
        Flat operator-(Flat b) const { return {x - b.x, z - b.z}; }
        Flat operator*(float s) const { return {x * s, z * s}; }
        float Dot(Flat b) const { return x * b.x + z * b.z; }
        float Length() const { return std::sqrt(x * x + z * z); }
    };
    struct Junction {
        int i = 0, j = 0;
        bool operator==(const Junction&) const = default;
    };
    // What one look takes in.
    struct Sight {
        double time = 0;
        Flat at, facing;  // the car's place and its nose's direction (unit)
        float mph = 0;
        float slide = 0;  // degrees the nose is off the way the car goes
        bool upright = true;
    };

    static constexpr float kMph = 2.23693633f;    // per metre a second
    static constexpr float kSlowMph = 3;          // below this the car counts as not getting on
    static constexpr double kStuckSeconds = 1.2;  // that long slow while it wants to go: wedged
    static constexpr double kBackOutSeconds = 1.6;
    static constexpr double kNoProgressSeconds = 25;  // without reaching a junction: lost, reset
    static constexpr float kTailOut = 12;         // degrees of slide at which it lifts
    static constexpr float kArrived = 7;          // m from a junction's centre that count as there
    static constexpr float kCloseIn = 22;         // m from a target at which it slows for the strike
    static constexpr float kNoticed = 100;        // m within which it notes where people walk
    static constexpr double kLostFromSight = 1;   // seconds a target may hide behind a tree or a lamp
    static constexpr float kAnticipation = 0.3f;  // seconds ahead it guesses the bearing from its swing

    Keys Decide(World& world) {
        Keys k;
        SceneObject* car = world.FindWithTag("Player");
        if (!car) return k;
        const Sight s = See(*car, world.time().time);
        lookGap_ = lastLook_ < 0 ? 0 : s.time - lastLook_;
        lastLook_ = s.time;
        if (!started_) StartRoute(s);
        WatchForTrouble(s, lookGap_);
        switch (mode_) {
        case Mode::Reset: return PressReset(s);
        case Mode::Reverse: return BackOut(s);
        case Mode::Hunt:
            if (Hunt(world, *car, s, k)) return k;
            EndHunt(s);
            break;
        case Mode::Route:
            Notice(world, *car, s);
            if (s.time >= nextHunt_ && PickTarget(world, *car, s)) {
                ++log_.hunts;
                if (Hunt(world, *car, s, k)) return k;
                EndHunt(s);
            }
            break;
        }
        FollowRoute(s, k);
        return k;
    }

    static Sight See(const SceneObject& car, double time) {
        Sight s;
        s.time = time;
        s.at = Flat(car.node().position());
        const Vector3 f = car.node().forward();
        const float flat = std::sqrt(f.x * f.x + f.z * f.z);
        s.facing = flat > 1e-3f ? Flat{f.x / flat, f.z / flat} : Flat{0, 1};
        s.upright = car.node().up().y > 0.5f;
        if (const auto* c = car.GetComponent<VehicleController2017>()) s.mph = c->currentSpeed;
        if (const auto* body = car.GetComponent<RigidBody>(); body && s.mph > kSlowMph) {
            const Vector3 v = car.node().InverseTransformDirection(body->velocity());
            s.slide = std::fabs(std::atan2(v.x, v.z)) * 57.29578f;
        }
        return s;
    }

    // Degrees from the nose to `to`: + to the right.
    static float Bearing(const Sight& s, Flat to) {
        const Flat d = to - s.at;
        const Flat right{s.facing.z, -s.facing.x};
        return std::atan2(d.Dot(right), d.Dot(s.facing)) * kRad2Deg;
    }

    // Wedged (slow while it wants to go), lying on its side, or lost: the way out.
    void WatchForTrouble(const Sight& s, double dt) {
        if (mode_ == Mode::Reset || mode_ == Mode::Reverse) return;
        slowFor_ = s.mph < kSlowMph ? slowFor_ + dt : 0;
        tippedFor_ = s.upright ? 0 : tippedFor_ + dt;
        const bool lost = s.time - lastProgress_ > kNoProgressSeconds;
        if (mode_ == Mode::Hunt && (tippedFor_ > 1 || lost || slowFor_ > kStuckSeconds)) {
            target_ = nullptr;
            nextHunt_ = s.time + plan_.huntPause * (0.5 + Next());
        }
        if (tippedFor_ > 1 || lost || (slowFor_ > kStuckSeconds && backOutsSince(s.time) >= 2)) {
            mode_ = Mode::Reset;
            modeStart_ = s.time;
        } else if (slowFor_ > kStuckSeconds) {
            mode_ = Mode::Reverse;
            modeStart_ = s.time;
            backOutFrom_ = s.at;
            backOutSide_ = Bearing(s, Aim(s)) > 0 ? -1 : 1;  // backing, the nose swings against the wheels
            backOuts_.push_back(s.time);
            ++log_.reversals;
        }
    }
    int backOutsSince(double now) const {
        int n = 0;
        for (double t : backOuts_) n += now - t < 15;
        return n;
    }

    Keys BackOut(const Sight& s) {
        Keys k;
        if (s.time - modeStart_ < kBackOutSeconds) {
            k.down = true;
            HumanHands::Steer(k, backOutSide_);
            return k;
        }
        // Backed out barely a car's length: it is pinned, so the reset is next.
        mode_ = (s.at - backOutFrom_).Length() < 1.5f ? Mode::Reset : Mode::Route;
        modeStart_ = s.time;
        slowFor_ = 0;
        return k;
    }

    // T held for one look and let go on the next; then on from the nearest junction.
    Keys PressReset(const Sight& s) {
        Keys k;
        if (!resetPressed_) {
            k.reset = true;
            resetPressed_ = true;
            ++log_.resets;
            return k;
        }
        resetPressed_ = false;
        backOuts_.clear();
        slowFor_ = tippedFor_ = 0;
        mode_ = Mode::Route;
        RejoinRoute(s);
        return k;
    }

    // The target: the nearest live pedestrian or traffic car ahead within reach, in plain sight.
    // An oncoming traffic car counts as half as far: it cannot get out of the way in time. The
    // kind it has struck more of counts as half as far again: it fancies a change.
    bool PickTarget(World& world, const SceneObject& car, const Sight& s) {
        SceneObject* best = nullptr;
        float nearest = plan_.reach;
        for (const char* tag : {"Human", "Vehicle"})
            for (SceneObject* agent : world.FindObjectsWithTag(tag)) {
                if (!Live(*agent)) continue;
                const Flat at(agent->node().position());
                const float d = (at - s.at).Length();
                const bool oncoming =
                    agent->CompareTag("Vehicle") && Flat(agent->node().forward()).Dot(s.facing) < -0.7f;
                const bool human = agent->CompareTag("Human");
                const bool had = human ? log_.peopleHit > log_.carsHit : log_.carsHit > log_.peopleHit;
                const float seems = (oncoming ? d / 2 : d) * (had ? 1.5f : 1.0f);
                if (seems >= nearest || d > plan_.reach || std::fabs(Bearing(s, at)) > plan_.cone ||
                    !InSight(world, car, *agent))
                    continue;
                nearest = seems;
                best = agent;
            }
        if (!best) return false;
        target_ = best;
        huntsPeople_ = best->CompareTag("Human");
        targetSeen_ = Flat(best->node().position());
        targetSeenAt_ = s.time;
        targetMotion_ = {};
        unseenFor_ = 0;
        mode_ = Mode::Hunt;
        modeStart_ = s.time;
        return true;
    }
    // Pedestrians it glimpses on the way, whichever way they are, for a later leg.
    void Notice(World& world, const SceneObject& car, const Sight& s) {
        for (SceneObject* person : world.FindObjectsWithTag("Human")) {
            if (!Live(*person) || (Flat(person->node().position()) - s.at).Length() > kNoticed) continue;
            if (!InSight(world, car, *person)) continue;
            people_ = Flat(person->node().position());
            sawPeople_ = true;
        }
        // On a leg of its own choosing it changes its mind and heads for them.
        if (!sawPeople_ || goals_.front() == plazaCentre_) return;
        const Junction there = NearestJunction(people_);
        const Junction here = NearestJunction(s.at);
        if (goals_.front() == there || Distance(here, there) < 2) return;
        sawPeople_ = false;
        goals_ = {there};
        RejoinRoute(s);
    }
    static bool Live(const SceneObject& agent) {
        if (!agent.activeInHierarchy() || agent.removalPending()) return false;
        const NavMeshAgent* nav = agent.GetComponent<NavMeshAgent>();
        return nav && nav->enabled();
    }
    static bool InSight(World& world, const SceneObject& car, const SceneObject& agent) {
        Physics* physics = world.TryService<Physics>();
        if (!physics) return true;
        const Vector3 eye = car.node().position() + Vector3{0, 1.2f, 0};
        const Vector3 to = agent.node().position() + Vector3{0, 1, 0} - eye;
        const float d = to.Length();
        RaycastHit hit;
        if (!physics->RaycastIgnoring(car.GetComponent<RigidBody>(), eye, to * (1 / d), d, hit)) return true;
        for (const SceneObject* o = hit.object; o; o = o->parent())
            if (o == &agent) return true;
        return hit.distance > d - 1;
    }

    // Steers for where the target will be when the car gets there; false once it is struck,
    // gone, lost from sight or chased for too long.
    bool Hunt(World& world, const SceneObject& car, const Sight& s, Keys& k) {
        // Gone or down: struck (a pedestrian goes at once, a car burns), or a car that retired.
        if (!target_ || !Live(*target_)) ++(huntsPeople_ ? log_.peopleHit : log_.carsHit);
        if (!target_ || !Live(*target_) || s.time - modeStart_ > plan_.huntLongest) return false;
        const Flat p(target_->node().position());
        if (s.time > targetSeenAt_)
            targetMotion_ = (p - targetSeen_) * static_cast<float>(1 / (s.time - targetSeenAt_));
        targetSeen_ = p;
        targetSeenAt_ = s.time;
        // Where it will be when the car gets there, from how fast the gap closes.
        const Flat gap = p - s.at;
        const float d = gap.Length();
        const float own = std::max(plan_.huntMph, s.mph) / kMph;
        const float closing = std::max(own - targetMotion_.Dot(gap) / std::max(d, 1e-3f), 1.0f);
        const Flat aim = p + targetMotion_ * std::min(d / closing, 2.0f);
        const float bearing = Bearing(s, aim);
        // Left behind (a miss: coming round in a street only wedges the car), or hidden for a while: gone.
        unseenFor_ = d > 12 && !InSight(world, car, *target_) ? unseenFor_ + lookGap_ : 0;
        if (d > plan_.reach * 1.4f || std::fabs(bearing) > 110 || unseenFor_ > kLostFromSight) return false;
        SteerFor(k, bearing, s.time);
        // Close in, slower: at speed the steering has too little lock left to follow a dodge.
        Pace(k, s, d < kCloseIn ? plan_.strikeMph : plan_.huntMph);
        return true;
    }
    void EndHunt(const Sight& s) {
        mode_ = Mode::Route;
        target_ = nullptr;
        nextHunt_ = s.time + plan_.huntPause * (0.5 + Next());
        RejoinRoute(s);
    }

    // Pure pursuit along the route: aims at a point a little ahead on it, further at speed, and
    // slows in time for a turning junction.
    void FollowRoute(const Sight& s, Keys& k) {
        Advance(s);
        const Flat aim = Aim(s);
        SteerFor(k, Bearing(s, aim), s.time);
        Pace(k, s, TargetMph(s));
    }
    void Advance(const Sight& s) {
        for (;;) {
            const Flat end = Point(route_[0]);
            const Flat seg = end - from_;
            const float len = std::max(seg.Length(), 1e-3f);
            const float t = (s.at - from_).Dot(seg) * (1 / (len * len));
            if ((s.at - end).Length() > kArrived && t < 1) return;
            from_ = end;
            Reached(route_[0]);
            route_.erase(route_.begin());
            while (route_.size() < 3) ExtendRoute();
            ++log_.junctions;
            lastProgress_ = s.time;
        }
    }
    Flat Aim(const Sight& s) const {
        float ahead = std::min(10 + s.mph / kMph, 35.0f);  // 10 m and a second's travel
        Flat a = from_, b = Point(route_[0]);
        const Flat seg = b - a;
        const float len = std::max(seg.Length(), 1e-3f);
        const float t = std::clamp((s.at - a).Dot(seg) * (1 / (len * len)), 0.0f, 1.0f);
        Flat p = a + seg * t;
        for (std::size_t n = 0;; ++n) {
            const float left = (b - p).Length();
            if (ahead <= left || n + 1 >= route_.size())
                return p + (b - p) * (std::min(ahead, left) / std::max(left, 1e-3f));
            ahead -= left;
            p = b;
            b = Point(route_[n + 1]);
        }
    }
    float TargetMph(const Sight& s) const {
        const Flat corner = Point(route_[0]);
        const Flat in = corner - from_, out = Point(route_[1]) - corner;
        const float cosine = in.Dot(out) / std::max(in.Length() * out.Length(), 1e-3f);
        const float turn = std::acos(std::clamp(cosine, -1.0f, 1.0f));
        if (turn < 0.5f) return plan_.cruiseMph;
        const float d = std::max((corner - s.at).Length() - kArrived, 0.0f);
        const float cornerSpeed = plan_.cornerMph / kMph, braking = 4.5f;  // m/s, m/s²
        return std::min(plan_.cruiseMph, std::sqrt(cornerSpeed * cornerSpeed + 2 * braking * d) * kMph);
    }

    // Keys for a bearing, guessed a little ahead from its swing: held when far off, tapped on
    // every other look, or every fourth, as it comes nearly on line.
    void SteerFor(Keys& k, float bearing, double time) {
        const double dt = time - lastBearingAt_;
        const float rate = dt > 0 && dt < 0.3 ? static_cast<float>((bearing - lastBearing_) / dt) : 0.0f;
        lastBearing_ = bearing;
        lastBearingAt_ = time;
        const float ahead = bearing + rate * kAnticipation;
        const float off = std::fabs(ahead);
        ++look_;
        const bool held = off > 15 || (off > 6 && look_ % 2 == 0) || (off > 2 && look_ % 4 == 0);
        if (held) HumanHands::Steer(k, ahead > 0 ? 1 : -1);
    }
    // Off the throttle while the tail is out: it wants to get somewhere, not to drift.
    static void Pace(Keys& k, const Sight& s, float wanted) {
        if (s.mph < wanted && s.slide < kTailOut) k.up = true;
        else if (s.mph > wanted + 4) k.down = true;
    }

    // The route: the junctions ahead, always at least three, walking from goal to goal. A goal
    // is done when the car gets there, not when the walk is planned past it, so a hunt or a
    // reset on the way leaves the leg to go on with.
    void StartRoute(const Sight& s) {
        started_ = true;
        RejoinRoute(s);
    }
    // From where the car stands: the nearest junction in front of it first.
    void RejoinRoute(const Sight& s) {
        Junction best{};
        float score = 1e9f;
        for (int i = 0; i <= layout_.settings().blocksX; ++i)
            for (int j = 0; j <= layout_.settings().blocksZ; ++j) {
                const Flat p = Point({i, j});
                const float behind = std::fabs(Bearing(s, p)) > 80 ? 60.0f : 0.0f;
                if (const float d = (p - s.at).Length() + behind; d < score) score = d, best = {i, j};
            }
        from_ = s.at;
        // The junction behind counts as where it came from, so that the walk does not turn back.
        last_ = NearestJunction(s.at - s.facing * (layout_.settings().blockSize + layout_.settings().streetWidth));
        route_ = {best};
        planned_ = 0;
        if (goals_.empty()) goals_.push_back(NewGoal(best));
        if (goals_.front() == best) Reached(best);
        while (route_.size() < 3) ExtendRoute();
        lastProgress_ = s.time;
    }
    void Reached(Junction j) {
        if (goals_.empty() || !(goals_.front() == j)) return;
        goals_.pop_front();
        if (planned_ > 0) --planned_;
        if (goals_.empty()) goals_.push_back(NewGoal(j));
    }
    void ExtendRoute() {
        const Junction at = route_.back();
        if (at == goals_[planned_]) {
            if (++planned_ == goals_.size()) goals_.push_back(NewGoal(at));
        }
        const Junction goal = goals_[planned_];
        const Junction before = route_.size() >= 2 ? route_[route_.size() - 2] : last_;
        std::vector<Junction> steps;
        for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const Junction n{at.i + di, at.j + dj};
            if (n.i < 0 || n.j < 0 || n.i > layout_.settings().blocksX || n.j > layout_.settings().blocksZ) continue;
            if (n == before || Distance(n, goal) >= Distance(at, goal)) continue;
            steps.push_back(n);
        }
        if (steps.empty()) steps.push_back(before);
        route_.push_back(steps[static_cast<std::size_t>(Next() * steps.size()) % steps.size()]);
    }
    // Back to where it last saw people it could not go for; else across the plaza every other
    // leg, and between, a junction three to six streets away.
    Junction NewGoal(Junction from) {
        if (sawPeople_ && Distance(from, NearestJunction(people_)) >= 2) {
            sawPeople_ = false;
            return NearestJunction(people_);
        }
        toPlaza_ = !toPlaza_;
        if (toPlaza_ && Distance(from, plazaCentre_) > 0) return plazaCentre_;
        Junction goal;
        do {
            goal = {static_cast<int>(Next() * (layout_.settings().blocksX + 1)),
                    static_cast<int>(Next() * (layout_.settings().blocksZ + 1))};
        } while (Distance(from, goal) < 3 || Distance(from, goal) > 6);
        return goal;
    }
    static int Distance(Junction a, Junction b) { return std::abs(a.i - b.i) + std::abs(a.j - b.j); }
    Flat Point(Junction j) const { return {layout_.StreetCentreX(j.i), layout_.StreetCentreZ(j.j)}; }
    Junction NearestJunction(Flat p) const {
        Junction best{};
        float nearest = 1e9f;
        for (int i = 0; i <= layout_.settings().blocksX; ++i)
            for (int j = 0; j <= layout_.settings().blocksZ; ++j)
                if (const float d = (Point({i, j}) - p).Length(); d < nearest) nearest = d, best = {i, j};
        return best;
    }
    // 0..1 from the driver's own generator, the same for a seed with any standard library.
    double Next() {
        rng_ = rng_ * 1664525u + 1013904223u;
        return (rng_ >> 8) / static_cast<double>(1u << 24);
    }

    const CityLayout& layout_;
    Plan plan_;
    HumanHands hands_;
    std::uint32_t rng_;
    Log log_;
    Mode mode_ = Mode::Route;
    bool started_ = false;
    double lastLook_ = -1;
    double lookGap_ = 0;  // seconds since the look before
    double modeStart_ = 0;
    double lastProgress_ = 0;
    double nextHunt_ = 0;
    double slowFor_ = 0, tippedFor_ = 0;
    std::vector<double> backOuts_;
    Flat backOutFrom_;
    int backOutSide_ = 1;
    bool resetPressed_ = false;
    float lastBearing_ = 0;
    double lastBearingAt_ = -1;
    unsigned look_ = 0;
    Ref<SceneObject> target_;
    bool huntsPeople_ = false;
    Flat targetSeen_, targetMotion_;  // where it was at the last look, and its motion since (m/s)
    double targetSeenAt_ = 0;
    double unseenFor_ = 0;  // seconds the target has been hidden behind something
    Junction plazaCentre_, last_;
    std::deque<Junction> goals_;  // the one it is on its way to first
    std::size_t planned_ = 0;     // the goal the walk planned so far heads for
    bool toPlaza_ = false;
    Flat people_;  // where it last saw a pedestrian
    bool sawPeople_ = false;
    Flat from_;
    std::vector<Junction> route_;
};

}  // namespace skid
