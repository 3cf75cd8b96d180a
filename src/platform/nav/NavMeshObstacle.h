#pragma once
// A moving thing the crowd's agents must see but not steer, such as the player's car: each crowd
// step it stands in the crowd where its object is, moving as its rigid body moves, so agents
// slow for it or go round it as they do round each other. It reads its object and never moves
// it. Just off the mesh (a car across the road's edge) it is met where it truly is; farther off
// than the crowd's reach it is marked off the mesh, and no agent could come near it anyway.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class Navigation;
class RigidBody;

class NavMeshObstacle : public Component {
public:
    float radius = 2.0f;  // kept clear by agents, metres [Limit: > 0, <= 10]
    float height = 1.5f;  // metres [Limit: > 0, <= 20]

    void OnEnable() override;
    void OnDisable() override;

    // Where it stands and how fast it moves: its rigid body's velocity, or its object's motion
    // since the last crowd step without one.
    Vector3 position() const;
    Vector3 TakeVelocity(float dt);
    bool isOnNavMesh() const;

    // --- kept by the navigation service
    int crowdIndex_ = -1;  // -1 while waiting to join the crowd
    bool onMesh_ = false;  // a polygon within the crowd's reach at the last crowd step

private:
    Navigation* navigation_ = nullptr;
    Ref<RigidBody> body_;
    Vector3 last_;
    bool seen_ = false;
};

}  // namespace skid
