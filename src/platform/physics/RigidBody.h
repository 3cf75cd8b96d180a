#pragma once
// A simulated body. Its colliders (on its object and on children without a body of their
// own) make one compound shape. The physics writes the object's node after every step; a
// node moved by game code teleports the body there, keeping its velocity.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace skid {

class Physics;
struct PhysicsBody;

enum class ForceMode {
    Force,           // newtons, spread over the next fixed step
    Impulse,         // newton-seconds, at once
    Acceleration,    // metres per second squared, whatever the mass
    VelocityChange,  // metres per second, at once, whatever the mass
};

class RigidBody : public Component {
public:
    float mass = 1.0f;            // kg [Limit: > 0]
    float drag = 0.0f;            // linear damping per second [Limit: >= 0]
    float angularDrag = 0.05f;    // angular damping per second [Limit: >= 0]
    float airDrag = 0.0f;         // newtons per (metre per second)² against the motion [Limit: >= 0]
    bool useGravity = true;
    bool isKinematic = false;     // moved by its node only; pushes others, is not pushed
    bool interpolate = false;     // drawn pose smoothed between fixed steps
    bool freezeRotation = false;  // never turns from contacts or torques

    void OnEnable() override;
    void OnDisable() override;

    // World velocity in metres per second; angular velocity in radians per second.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // In the object's own frame; the local origin until set.
    Vector3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vector3 local);
    Vector3 worldCenterOfMass() const;
    // The simulated pose of the object's frame (not interpolated).
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    // Moves the node; a kinematic body follows at the next step, a dynamic one is placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    bool IsSleeping() const;
    void WakeUp();
    // Mass, drag or flags changed at run time.
    void Refresh();
    // Kinematic to dynamic keeps the speed it was being moved at, so a body let go mid-stride
    // carries on under the physics; dynamic to kinematic stops it where it stands.
    void SetKinematic(bool kinematic);

    // Driven: each fixed step pulls the velocity toward `velocity` by at most maxAcceleration
    // (m/s²), with gravity left out, so the driver holds the height; contacts still push the body
    // by its mass. A kinematic body ignores it. StopDriving hands the body back to the physics.
    void Drive(Vector3 velocity, float maxAcceleration);
    void StopDriving();
    bool driven() const { return driven_; }
    Vector3 driveVelocity() const { return driveVelocity_; }
    float driveAcceleration() const { return driveAcceleration_; }

    // Wheels push without waking the body, so a parked car can fall asleep.
    void AddForceAtPositionAsleep(Vector3 force, Vector3 worldPoint);

    // --- kept by the physics backend
    PhysicsBody* body_ = nullptr;
    Vector3 pendingVelocity_;  // held while the body is not simulated
    Vector3 pendingAngularVelocity_;

private:
    Physics* physics_ = nullptr;
    Vector3 centerOfMass_;
    bool driven_ = false;
    Vector3 driveVelocity_;
    float driveAcceleration_ = 0;
};

}  // namespace skid
