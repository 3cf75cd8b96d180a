#pragma once

#include "platform/physics/Collider.h"

namespace skid {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // world units [Limit: > 0]
    float height = 2.0f;  // end to end, caps included, world units [Limit: >= 2 × radius]
    int direction = 1;    // axis in the object's frame: 0 x, 1 y, 2 z

    ColliderShape Shape() const override;
};

}  // namespace skid
