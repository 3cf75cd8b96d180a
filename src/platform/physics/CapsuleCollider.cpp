/*
 * Describes a capsule collider by radius, end-to-end height and axis for the physics backend.
 */
#include "platform/physics/CapsuleCollider.h"

namespace skid {

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace skid
