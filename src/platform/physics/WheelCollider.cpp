#include "platform/physics/WheelCollider.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace skid {

namespace {

// Slip speeds are divided by at least this, so slips stay finite and calm at rest and at walking pace.
constexpr float kMinSlipSpeed = 0.5f;  // metres per second
constexpr int kSlipIterations = 20;    // most steps of the end-of-step slip search
constexpr float kFullSlipLimitSpeed = 10;  // metres per second from which the motor's slip limit is all its own
// A tyre slides when its contact moves sideways over the road: below the first speed the slip
// angle it reports is none, above the second all of it. At a standstill the angle is a ratio of
// two small noisy speeds (wheelspin against a wall, the scrub of full lock at walking pace).
constexpr float kSlideSpeedNone = 0.3f;  // metres per second sideways
constexpr float kSlideSpeedFull = 1.0f;

struct TyreCoefficients {
    float forward = 0;   // force per unit load along the rolling direction, signed like the slip ratio
    float sideways = 0;  // force per unit load against the slip angle, signed like the slip angle
};

// Combined slip: both slips measured in units of their own extremum share one friction ellipse,
// so a wheel that slips hard one way has little grip left the other way. Past the peak the tyre
// slides, and its force turns to oppose the contact's sliding over the road: a driven wheel spun
// up pushes along its heading and holds the car sideways only with what is left.
TyreCoefficients Combined(const WheelFrictionCurve& fwd, const WheelFrictionCurve& side, float ratio, float angle) {
    const float ex = std::max(fwd.extremumSlip, 1e-4f), ey = std::max(side.extremumSlip, 1e-4f);
    const float sx = ratio / ex, sy = angle / ey;
    const float s = std::sqrt(sx * sx + sy * sy);
    if (s < 1e-6f) {
        const float h = 1e-3f;  // the curves' slope at zero slip
        return {fwd.Evaluate(h * ex) / h * sx, side.Evaluate(h * ey) / h * sy};
    }
    float dx = sx / s, dy = sy / s;
    if (const float sliding = Clamp01(s - 1); sliding > 0) {
        const float lateral = std::tan(angle);  // sideways speed over the slip denominator, like the ratio
        const float v = std::sqrt(ratio * ratio + lateral * lateral);
        dx += (ratio / v - dx) * sliding;
        dy += (lateral / v - dy) * sliding;
        const float d = std::sqrt(dx * dx + dy * dy);
        dx /= d, dy /= d;
    }
    return {fwd.Evaluate(s * ex) * dx, side.Evaluate(s * ey) * dy};
}

float Wrap360(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    return degrees < 0 ? degrees + 360.0f : degrees;
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    const float x = std::fabs(slip);
    const float ex = std::max(extremumSlip, 1e-4f);
    float value;
    if (x <= ex) {
        const float u = x / ex;
        value = extremumValue * u * (2 - u);  // rises steeply, flat at the peak
    } else if (x < asymptoteSlip) {
        const float u = (x - ex) / (asymptoteSlip - ex);
        value = extremumValue + (asymptoteValue - extremumValue) * u * u * (3 - 2 * u);
    } else {
        value = asymptoteValue;
    }
    return value * stiffness;
}

void WheelCollider::OnEnable() {
    physics_ = world().TryService<Physics>();
    if (physics_) physics_->AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (physics_) physics_->RemoveWheel(*this);
    physics_ = nullptr;
    grounded_ = false;
    hit_ = {};
}

RigidBody* WheelCollider::attachedRigidbody() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (RigidBody* r = o->GetComponent<RigidBody>(); r && r->isActiveAndEnabled()) return r;
    return nullptr;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Quaternion frame = node().rotation();
    const float drop = suspensionDistance - compression_;
    position = node().position() + frame * center - frame * Vector3::Up() * drop;
    rotation = frame * Quaternion::AngleAxis(steerAngle, Vector3::Up()) *
               Quaternion::AngleAxis(spinAngle_, Vector3::Right());
}

float WheelCollider::rpm() const { return spin_ * 60.0f / (2 * kPi); }

void WheelCollider::FixedStep(Physics& physics, float dt) {
    RigidBody* body = attachedRigidbody();
    if (!body || radius <= 0) {
        Airborne(dt, 0);
        return;
    }
    // The wheel's frame in the body's simulated pose (the nodes may be drawn between steps).
    const Node& bodyNode = body->node();
    const Quaternion toBody = bodyNode.rotation().Inverse();
    const Vector3 offset = toBody * (node().position() - bodyNode.position());
    const Quaternion bodyRotation = body->rotation();
    const Quaternion frame = bodyRotation * (toBody * node().rotation());
    const Vector3 origin = body->position() + bodyRotation * offset + frame * center;
    const Vector3 up = frame * Vector3::Up();
    const Vector3 heading = frame * (Quaternion::AngleAxis(steerAngle, Vector3::Up()) * Vector3::Forward());

    RaycastHit ground;
    if (!physics.RaycastIgnoring(body, origin, -up, suspensionDistance + radius, ground)) {
        Airborne(dt, Dot(body->GetPointVelocity(origin), heading));
        return;
    }
    grounded_ = true;
    const float travel = suspensionDistance - (ground.distance - radius);  // beyond the travel the spring goes on
    compression_ = Clamp(travel, 0.0f, suspensionDistance);

    // Ground frame and the contact's speed over the ground.
    const Vector3 n = ground.normal;
    Vector3 forward = (heading - n * Dot(heading, n)).Normalized();
    if (forward.SqrLength() == 0) forward = Cross(frame * Vector3::Right(), n).Normalized();
    const Vector3 side = Cross(n, forward);
    Vector3 v = body->GetPointVelocity(ground.point);
    RigidBody* groundBody = ground.collider ? ground.collider->attachedRigidbody() : nullptr;
    if (groundBody) v -= groundBody->GetPointVelocity(ground.point);
    const float longSpeed = Dot(v, forward), latSpeed = Dot(v, side);

    // Suspension: carries its share of the weight at the target position, spring and damper about it.
    const float share = sprungMass_ > 0 ? sprungMass_ : body->mass;
    const float rest = suspensionSpring.targetPosition * suspensionDistance;
    const float load = std::max(0.0f, share * physics.gravity.Length() + suspensionSpring.spring * (travel - rest) -
                                          suspensionSpring.damper * Dot(v, up));

    const float denom = std::max(std::fabs(longSpeed), kMinSlipSpeed);
    const float angle = std::atan(latSpeed / denom);
    const TyreForce tyre = SolveTyre(dt, longSpeed, latSpeed, angle, load, denom, share);
    const float fx = tyre.longitudinal + RollingResistance(longSpeed, load, share, dt), fy = tyre.lateral;

    const Vector3 force = up * load + forward * fx + side * fy;
    const Vector3 at = ground.point + up * forceAppPointDistance;
    if (motorTorque != 0) body->WakeUp();
    body->AddForceAtPositionAsleep(force, at);
    if (groundBody) groundBody->AddForceAtPositionAsleep(-force, ground.point);

    hit_.point = ground.point;
    hit_.normal = n;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    hit_.force = load;
    hit_.forwardSlip = tyre.slipRatio;
    hit_.sidewaysSlip = angle * Clamp01((std::fabs(latSpeed) - kSlideSpeedNone) / (kSlideSpeedFull - kSlideSpeedNone));
    hit_.collider = ground.collider;
    hit_.object = ground.object;
    spinAngle_ = Wrap360(spinAngle_ + spin_ * dt * kRad2Deg);
}

// The tyre's flexing under load, against the rolling; it stops the wheel's share, never reverses it.
float WheelCollider::RollingResistance(float longSpeed, float load, float share, float dt) const {
    const float most = share * std::fabs(longSpeed) / dt;
    return -std::copysign(std::min(std::max(rollingResistance, 0.0f) * load, most), longSpeed);
}

// Tyre forces and the wheel's new spin, solved implicitly: the slip at the end of the step is
// the one whose force gives that end state. A light wheel under a big torque would otherwise
// leap past the peak of its curve in one step and spin away. A wheel the brake can hold still
// is solved as held, with only the body's share moving, so a braked car stops dead.
WheelCollider::TyreForce WheelCollider::SolveTyre(float dt, float longSpeed, float latSpeed, float angle, float load,
                                                  float denom, float share) {
    const float inertia = std::max(0.5f * mass * radius * radius, 1e-4f);
    const float brake = std::max(brakeTorque, 0.0f);
    const float motor = MotorTorque();
    const float drive = motor - wheelDampingRate * spin_;
    const float latLimit = share * std::fabs(latSpeed) / dt;
    const SlipSolve tyre{*this, angle, load, denom, dt};

    // Held: the tyre moves the body's share alone; the brake takes the rest of the wheel's torque.
    float heldForce = 0;
    if (brake > 0) {
        const float heldSlip = tyre.EndSlip(-longSpeed, share);
        heldForce = tyre.Force(heldSlip);
        if (std::fabs(spin_ * inertia / dt + drive - radius * heldForce) <= brake) {
            spin_ = 0;
            return {heldForce, tyre.Lateral(heldSlip, latLimit), heldSlip / denom};
        }
    }
    // Rolling: the brake works against the spin; the wheel and the body's share both move.
    const float turning = spin_ != 0 ? spin_ : drive - radius * heldForce;
    const float torque = drive - std::copysign(brake, turning);
    const float freeSlip = spin_ * radius - longSpeed + dt * torque * radius / inertia;
    const float movedMass = 1.0f / (radius * radius / inertia + 1.0f / share);
    // The engine's torque falls as the wheel spins up, to none at the slip limit, like revs
    // running into the limiter: the spin a throttle holds grows with the throttle.
    const float limit = MotorSlipLimit(denom);
    const float fade = dt * radius * std::fabs(motor) / (inertia * limit);
    float slip = tyre.EndSlip(freeSlip / (1 + fade), movedMass * (1 + fade));
    float motorShare = motor != 0 ? 1 - slip / std::copysign(limit, motor) : 1;
    if (motorShare > 1) {  // the wheel turns slower than the ground: the engine is far from its limit
        slip = tyre.EndSlip(freeSlip, movedMass);
        motorShare = 1;
    } else if (motorShare < 0) {  // beyond the limit already: the engine gives nothing
        const float coasting = tyre.EndSlip(freeSlip - dt * motor * radius / inertia, movedMass);
        slip = std::copysign(std::max(std::fabs(coasting), limit), slip);
        motorShare = 0;
    }
    const float force = tyre.Force(slip);
    const float spun = spin_ + dt * (torque - (1 - motorShare) * motor - radius * force) / inertia;
    spin_ = spin_ != 0 && (spun > 0) != (spin_ > 0) ? 0.0f : spun;  // the brake stops the wheel, not reverses it
    return {force, tyre.Lateral(slip, latLimit), slip / denom};
}

// The slip speed at which the motor's torque has faded to none. It narrows below walking-to-town
// speeds, where a wheel spun past its peak would otherwise find a burnout it keeps to.
float WheelCollider::MotorSlipLimit(float denom) const {
    return motorSlipLimit * denom * std::min(1.0f, denom / kFullSlipLimitSpeed);
}

// The torque asked of the motor, within what its power gives at the wheel's spin.
float WheelCollider::MotorTorque() const {
    if (motorPowerLimit <= 0 || spin_ == 0) return motorTorque;
    return std::copysign(std::min(std::fabs(motorTorque), motorPowerLimit / std::fabs(spin_)), motorTorque);
}

float WheelCollider::SlipSolve::Force(float slipSpeed) const {
    return load * Combined(wheel.forwardFriction, wheel.sidewaysFriction, slipSpeed / denom, angle).forward;
}

float WheelCollider::SlipSolve::Lateral(float slipSpeed, float limit) const {
    const float c = Combined(wheel.forwardFriction, wheel.sidewaysFriction, slipSpeed / denom, angle).sideways;
    return Clamp(-load * c, -limit, limit);
}

// The slip speed s at the end of the step: s + dt / movedMass x Force(s) = freeSlip, where
// freeSlip is what the slip would become without the tyre. Sought below the curve's peak
// first, where one answer exists; beyond it only when the torque outdoes the peak grip.
float WheelCollider::SlipSolve::EndSlip(float freeSlip, float movedMass) const {
    const float sign = freeSlip < 0 ? -1.0f : 1.0f;
    const float target = std::fabs(freeSlip);
    const float k = dt / movedMass;
    auto miss = [&](float s) { return s + k * sign * Force(sign * s) - target; };
    const float peak = std::max(wheel.forwardFriction.extremumSlip, 1e-4f) * denom;
    float lo = 0, hi = std::min(target, peak);
    float missLo = -target, missHi = miss(hi);
    if (missHi < 0) {
        lo = hi;
        missLo = missHi;
        hi = target;
        missHi = miss(hi);
    }
    // False position with the Illinois step: the bracket stays safe like halving, and the smooth
    // curve lets it land within a few evaluations instead of twenty.
    const float tolerance = 1e-6f * (target + denom);
    int keptSide = 0;
    for (int i = 0; i < kSlipIterations && missHi > tolerance && -missLo > tolerance; ++i) {
        const float s = (lo * missHi - hi * missLo) / (missHi - missLo);
        const float m = miss(s);
        if (m < 0) {
            lo = s, missLo = m;
            if (keptSide < 0) missHi *= 0.5f;
            keptSide = -1;
        } else {
            hi = s, missHi = m;
            if (keptSide > 0) missLo *= 0.5f;
            keptSide = 1;
        }
    }
    return sign * (missHi <= -missLo ? hi : lo);
}

void WheelCollider::Airborne(float dt, float alongSpeed) {
    grounded_ = false;
    hit_ = {};
    compression_ = 0;
    const float inertia = std::max(0.5f * mass * radius * radius, 1e-4f);
    // Off the ground the motor spins the wheel no further past its own speed along its heading
    // than the slip of the tyre's peak grip, so it lands gripping rather than in a burnout.
    const float denom = std::max(std::fabs(alongSpeed), kMinSlipSpeed);
    const float slip = spin_ * radius - alongSpeed;
    const float peak = std::max(forwardFriction.extremumSlip, 1e-4f) * denom;
    const float motor = MotorTorque() * Clamp01(1 - slip / std::copysign(peak, motorTorque));
    const float free = spin_ + dt * (motor - wheelDampingRate * spin_) / inertia;
    const float brake = dt * std::max(brakeTorque, 0.0f) / inertia;
    spin_ = std::fabs(free) <= brake ? 0.0f : free - std::copysign(brake, free);
    spinAngle_ = Wrap360(spinAngle_ + spin_ * dt * kRad2Deg);
}

}  // namespace skid
