#pragma once
// The main camera's chase of the player's car: behind and above it, swinging round behind the
// car the more briskly the faster it goes, while its height always closes on the goal. On
// start it also applies a stored display resolution and reloads its scene once per entry.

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

    void Start() override;
    void Update() override;

    // 3 × min(1, 3 × speed / 40): nothing at rest, full from 40/3 units per second.
    static float DampingForSpeed(float speed);

private:
    void ApplyStoredResolution();
    void ReloadOnce();

    Ref<RigidBody> CarRigidBody;
};

}  // namespace skid
