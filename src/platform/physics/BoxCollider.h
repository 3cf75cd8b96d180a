#pragma once

#include "platform/physics/Collider.h"

namespace skid {

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::One();  // full extents, world units [Limit: > 0 each]

    ColliderShape Shape() const override;
};

}  // namespace skid
