#pragma once
// A ray-cast wheel on its car's body: suspension, motor and brake torque, steering, and
// tyre forces from forward and sideways friction curves that share one friction budget
// scaled by the wheel's load, so a locked or spinning wheel loses sideways grip.
//
// The wheel's object sets the frame: the suspension runs down its -up axis from `center`,
// the wheel rolls along its forward axis, turned about up by `steerAngle`.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace skid {

class Collider;
class Physics;
class RigidBody;
class SceneObject;

// Tyre force per unit load against slip: rises to the extremum, eases to the asymptote,
// flat beyond. Evaluated at |slip|, times stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;    // slip at peak grip [Limit: > 0]
    float extremumValue = 1.0f;   // force per unit load at the peak
    float asymptoteSlip = 0.8f;   // slip from which grip stays flat [Limit: > extremumSlip]
    float asymptoteValue = 0.5f;  // force per unit load when sliding
    float stiffness = 1.0f;       // scales the whole curve [Limit: >= 0]

    float Evaluate(float slip) const;
};

struct JointSpring {
    float spring = 35000.0f;       // newtons per metre [Limit: >= 0]
    float damper = 4500.0f;        // newton-seconds per metre [Limit: >= 0]
    float targetPosition = 0.5f;   // rest point along the travel: 0 fully extended, 1 fully compressed
};

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;     // rolling direction on the ground
    Vector3 sidewaysDir;    // to the wheel's right on the ground
    float force = 0;        // suspension load, newtons
    float forwardSlip = 0;  // slip ratio: (spin speed − ground speed) / ground speed; +spinning, −1 locked
    float sidewaysSlip = 0; // slip angle, radians: atan(lateral / |longitudinal|); + sliding to the right;
                            // none while the contact moves sideways slower than 0.3 m/s, all from 1 m/s
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
};

class WheelCollider : public Component {
public:
    float mass = 20.0f;                 // kg [Limit: > 0]
    float radius = 0.5f;                // world units [Limit: > 0]
    float wheelDampingRate = 0.25f;     // spin damping, newton-metre-seconds per radian [Limit: >= 0]
    float suspensionDistance = 0.3f;    // travel, world units [Limit: >= 0]
    float forceAppPointDistance = 0.0f; // tyre forces act this far up from the contact, world units
    Vector3 center;                     // top of the travel in the object's frame
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;           // newton-metres, + drives forward
    float motorSlipLimit = 1.5f;        // slip ratio at which the motor's torque has faded to none, as a rev limit [Limit: > 0]
    float motorPowerLimit = 0.0f;       // watts the motor gives at most, so its torque falls as the wheel spins faster; 0 none [Limit: >= 0]
    float rollingResistance = 0.0f;     // force per unit load against the rolling [Limit: >= 0]
    float brakeTorque = 0.0f;           // newton-metres [Limit: >= 0]
    float steerAngle = 0.0f;            // degrees about the object's up, + turns right

    void OnEnable() override;
    void OnDisable() override;

    // The current ground contact; false (and a zeroed hit) while the wheel touches nothing.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel's mesh goes: travel, steering and spin applied, as drawn this frame.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    bool isGrounded() const { return grounded_; }
    float rpm() const;                      // revolutions per minute, + rolling forward
    float sprungMass() const { return sprungMass_; }  // kg of the body this wheel carries
    RigidBody* attachedRigidbody() const;

    // One fixed step: ground probe, suspension, spin and tyre forces (called by the physics).
    void FixedStep(Physics& physics, float dt);
    void SetSprungMass(float kg) { sprungMass_ = kg; }

private:
    struct TyreForce {
        float longitudinal = 0;  // newtons along the rolling direction
        float lateral = 0;       // newtons to the wheel's right
        float slipRatio = 0;
    };
    // The tyre at one contact during one step: forces by slip speed (metres per second).
    struct SlipSolve {
        const WheelCollider& wheel;
        float angle, load, denom, dt;
        float Force(float slipSpeed) const;
        float Lateral(float slipSpeed, float limit) const;
        float EndSlip(float freeSlip, float movedMass) const;
    };
    void Airborne(float dt, float alongSpeed);
    float MotorTorque() const;
    float MotorSlipLimit(float denom) const;
    float RollingResistance(float longSpeed, float load, float share, float dt) const;
    TyreForce SolveTyre(float dt, float longSpeed, float latSpeed, float angle, float load, float denom, float share);

    Physics* physics_ = nullptr;
    bool grounded_ = false;
    WheelHit hit_;
    float compression_ = 0;    // world units up from full extension
    float spin_ = 0;           // radians per second
    float spinAngle_ = 0;      // degrees, wrapped
    float sprungMass_ = 0;
};

}  // namespace skid
