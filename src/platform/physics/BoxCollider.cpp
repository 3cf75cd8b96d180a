#include "platform/physics/BoxCollider.h"

namespace skid {

ShapeSpec BoxCollider::Shape() const {
    ShapeSpec s;
    s.kind = ShapeKind::Box;
    s.size = size;
    return s;
}

}  // namespace skid
