/*
 * Describes the collider as a sphere with its current radius.
 */
#include "platform/physics/SphereCollider.h"

namespace skid {

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    return s;
}

}  // namespace skid
