#pragma once

#include "platform/physics/Collider.h"

namespace skid {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // world units [Limit: > 0]

    ColliderShape Shape() const override;
};

}  // namespace skid
