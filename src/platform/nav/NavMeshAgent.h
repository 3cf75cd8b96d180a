#pragma once
// An agent of the navigation crowd. While enabled it walks its object over the mesh toward its
// destination, round other agents, and turns it to face its motion. A rigid body on its object
// stays dynamic with its own mass: the agent drives its velocity every step and starts each
// frame from where the body is, so a blow exchanges momentum by mass and moves the agent too.
// Switched off, it stops driving and the body keeps what it was given.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavWalkable.h"

namespace skid {

class Navigation;
class RigidBody;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            // top speed, metres per second [Limit: >= 0]
    float angularSpeed = 120.0f;   // turning of the object toward its motion, degrees per second [Limit: >= 0]
    float acceleration = 8.0f;     // metres per second squared [Limit: >= 0]
    float radius = 0.5f;           // kept from other agents, metres [Limit: > 0]
    float height = 2.0f;           // metres [Limit: > 0]
    float stoppingDistance = 0.0f; // the agent stops this close to its destination, metres [Limit: >= 0]
    int areaMask = kNavAllAreas;   // area types it walks on: bit i is area i
    // Cost of a metre of area i (1 where left out, at least 1): paths keep to the cheap areas and
    // cross a dear one only where that saves its cost.
    std::vector<float> areaCosts;
    bool updatePosition = true;    // the agent moves its object
    bool updateRotation = true;    // the agent turns its object

    void OnEnable() override;
    void OnDisable() override;

    // Heads for the point of the mesh nearest `target` (within the agent's reach of it); false,
    // and nothing changes, when no allowed polygon is that near or the agent is off the mesh.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    void ResetPath();
    // The velocity the agent wants toward its next corner before avoidance; zero without a path.
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    // A destination was set and its path is still being searched.
    bool pathPending() const;
    bool hasPath() const;
    bool isOnNavMesh() const;
    // Off the mesh while a mesh it may join is being made (or starts being made next frame).
    bool waitingForMesh() const;
    // Along the corners ahead to the destination; +infinity while there is no path.
    float remainingDistance() const;
    // The agent's position, then the corners ahead of it.
    std::vector<Vector3> PathCorners() const;

    // The body it drives: its object's enabled rigid body while it moves its object, else null.
    RigidBody* drivenBody() const;
    // Drives that body at `velocity`, gripping harder than the agent accelerates, so that it holds
    // its way against small bumps; a body held back from the last drive (by what it ran into)
    // presses on only as hard as the agent accelerates. A body it does not drive is left to the
    // physics.
    void DriveBody(Vector3 velocity);

    // --- kept by the navigation service
    int crowdIndex_ = -1;      // -1 while waiting to join the crowd
    bool wantsDestination_ = false;  // a destination given before joining, set on joining
    // The facing of the last crowd step's velocity (the velocity holds until the next step), and
    // the rotation the object was left at once it faced it: nothing to turn while that holds.
    Quaternion heading_;
    bool heads_ = false;
    bool faced_ = false;
    Quaternion facedRotation_;

private:
    Navigation* navigation_ = nullptr;
    Ref<RigidBody> body_;
    Vector3 destination_;
};

}  // namespace skid
