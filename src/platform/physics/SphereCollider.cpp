#include "platform/physics/SphereCollider.h"

namespace skid {

ShapeSpec SphereCollider::Shape() const {
    ShapeSpec s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    return s;
}

}  // namespace skid
