#include "platform/physics/CapsuleCollider.h"

namespace skid {

ShapeSpec CapsuleCollider::Shape() const {
    ShapeSpec s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace skid
