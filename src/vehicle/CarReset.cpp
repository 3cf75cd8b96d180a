#include "vehicle/CarReset.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace skid {

namespace {
constexpr Key kResetKey = Key::T;
constexpr float kRing = 2;           // m between search rings, and between spots on a ring
constexpr float kProbeHeight = 60;   // m above the searched spot the ray starts
constexpr float kLookAhead = 30;     // m of road ahead weighed for the heading
constexpr float kLaneHalfWidth = 1.3f;  // m either side of the way ahead that must be clear: half a car and a margin
constexpr float kDrop = 0.3f;        // m above the road the car is let down from
constexpr double kFallRetry = 1;     // game seconds between tries while fallen with no road in reach
}  // namespace

void CarReset::Start() { body_ = object().GetComponent<RigidBody>(); }

void CarReset::Update() {
    const Input* input = world().TryService<Input>();
    if (input && input->GetKeyDown(kResetKey)) {
        ResetCar();
        return;
    }
    // Off the map: put back at once, and while no road is within reach, tried again each second
    // rather than searched for every frame.
    const double now = world().time().time;
    if (node().position().y >= fallLimit || now < nextFallTry_) return;
    if (!ResetCar()) nextFallTry_ = now + kFallRetry;
}

bool CarReset::ResetCar() {
    Physics* physics = world().TryService<Physics>();
    if (!physics) return false;
    const Vector3 at = node().position();
    Spot best;
    float bestDistance = 1e30f;
    for (float r = 0; r <= searchRadius && !best.road; r += kRing) {
        const int spots = r == 0 ? 1 : static_cast<int>(std::ceil(2 * kPi * r / kRing));
        for (int i = 0; i < spots; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(spots);
            Spot spot;
            if (!RoadAt(*physics, at.x + r * std::cos(a), at.z + r * std::sin(a), spot) || !Clear(*physics, spot, clearance)) continue;
            const float d = (spot.point - at).SqrLength();
            if (d < bestDistance) best = spot, bestDistance = d;
        }
    }
    if (!best.road) {
        Log::Info("CarReset '" + object().Path() + "': no road within reach; the car stays where it is");
        return false;
    }
    node().SetPositionAndRotation(best.point + best.normal * kDrop,
                                  Quaternion::LookRotation(Heading(*physics, best), best.normal));
    if (body_) {
        body_->SetVelocity({});
        body_->SetAngularVelocity({});
    }
    return true;
}

// The first thing a ray from high above meets at (x, z) is a road, not its own car.
bool CarReset::RoadAt(Physics& physics, float x, float z, Spot& spot) const {
    RaycastHit hit;
    if (!physics.RaycastIgnoring(body_.get(), {x, kProbeHeight, z}, {0, -1, 0}, 2 * kProbeHeight, hit)) return false;
    if (!hit.object || hit.object->tag() != roadTag) return false;
    spot = {hit.point, hit.normal, hit.collider};
    return true;
}

// Nothing but road (and the car itself) within `radius` of the spot, above the road.
bool CarReset::Clear(Physics& physics, const Spot& spot, float radius) const {
    for (Collider* c : physics.OverlapSphere(spot.point + spot.normal * (radius + 0.2f), radius)) {
        if (c->object().tag() == roadTag) continue;
        if (body_ && c->attachedRigidbody() == body_.get()) continue;
        return false;
    }
    return true;
}

Vector3 CarReset::Heading(Physics& physics, const Spot& spot) const {
    const Node& road = spot.road->object().node();
    const Vector3 old = node().forward();
    Vector3 best = road.forward();
    float bestScore = -1e30f;
    for (Vector3 d : {road.forward(), -road.forward(), road.right(), -road.right()}) {
        d = (d - spot.normal * Dot(d, spot.normal)).Normalized();
        const float score = RunsClear(physics, spot, d) + Dot(d, old);  // a metre of road outweighs any heading
        if (score > bestScore) best = d, bestScore = score;
    }
    return best;
}

// Metres of clear road straight ahead, up to the look-ahead: a lane as wide as the car, so that the
// lamps and trees by a kerb beside it do not cut a street short.
float CarReset::RunsClear(Physics& physics, const Spot& spot, Vector3 direction) const {
    float run = 0;
    for (float s = kRing; s <= kLookAhead; s += kRing) {
        const Vector3 p = spot.point + direction * s;
        Spot ahead;
        if (!RoadAt(physics, p.x, p.z, ahead) || !Clear(physics, ahead, kLaneHalfWidth)) break;
        run = s;
    }
    return run;
}

}  // namespace skid
