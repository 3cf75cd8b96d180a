#pragma once
// The main camera's chase of the player's car: behind and above it, swinging round behind the
// car the more briskly the faster it goes, while its height always closes on the goal. On
// start it also applies a stored display resolution and reloads its scene once per entry. It
// keeps out of walls, buildings and the like: a sphere cast from over the car toward where the
// chase puts it pulls it in front of what is in the way at once, and it eases back out when the
// way clears. The chase itself goes on as if nothing were there.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class RigidBody;
class SceneObject;

class SmoothFollow : public Component {
public:
    Ref<SceneObject> target;       // the followed object; the one tagged "Player" at start
    float distance = 10;           // horizontal units behind the look point
    float height = 5;              // units of the goal above the look point
    float heightDamping = 2;       // share of the height gap closed per second [Limit: >= 0]
    float rotationDamping = 3;     // share of the heading gap closed per second; set each frame from the car's speed
    Vector3 offset;                // look point from the target, units, in the target's heading
    float clearance = 0.35f;       // units the camera keeps from what is in its way [Limit: >= 0]
    float easeOut = 2;             // share of the pulled-in distance given back per second [Limit: >= 0]

    void Start() override;
    void Update() override;

    // 3 × min(1, 3 × speed / 40): nothing at rest, full from 40/3 units per second.
    static float DampingForSpeed(float speed);

private:
    void ApplyStoredResolution();
    void ReloadOnce();

    // Where the chase puts the camera, as far as the way from `from` is clear.
    Vector3 KeptClear(Vector3 from, Vector3 chased, float dt);

    Ref<RigidBody> CarRigidBody;
    float chaseHeight_ = 0;  // the chase's own height, which a pull-in does not change
    bool chasing_ = false;
    float reach_ = 1;        // share of the chase's distance the camera stands at
};

}  // namespace skid
