#pragma once
// An agent of the navigation crowd. While enabled it walks its object over the mesh toward its
// destination, round other agents, and turns it to face its motion; a rigid body on its object
// is kept kinematic, so it pushes what it meets and reports contacts. Switched off, it hands
// that body back to the physics (dynamic), so a blow moves what it leaves behind.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavWalkable.h"

namespace skid {

class Navigation;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            // top speed, metres per second [Limit: >= 0]
    float angularSpeed = 120.0f;   // turning of the object toward its motion, degrees per second [Limit: >= 0]
    float acceleration = 8.0f;     // metres per second squared [Limit: >= 0]
    float radius = 0.5f;           // kept from other agents, metres [Limit: > 0]
    float height = 2.0f;           // metres [Limit: > 0]
    float stoppingDistance = 0.0f; // the agent stops this close to its destination, metres [Limit: >= 0]
    int areaMask = kNavAllAreas;   // area types it walks on: bit i is area i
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
    // Along the corners ahead to the destination; +infinity while there is no path.
    float remainingDistance() const;
    // The agent's position, then the corners ahead of it.
    std::vector<Vector3> PathCorners() const;

    // --- kept by the navigation service
    int crowdIndex_ = -1;      // -1 while waiting to join the crowd
    bool wantsDestination_ = false;  // a destination given before joining, set on joining

private:
    void HoldBody(bool kinematic);

    Navigation* navigation_ = nullptr;
    Vector3 destination_;
};

}  // namespace skid
