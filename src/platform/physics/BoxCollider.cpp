/*
 * Describes a box collider by its full extents for the physics backend.
 */
#include "platform/physics/BoxCollider.h"

namespace skid {

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.size = size;
    return s;
}

}  // namespace skid
