#pragma once
// The base of every collider. A collider on an object with a RigidBody, or on a child of one,
// is part of that body's compound shape; without a body above it, it is static.
// Object scale does not scale colliders: sizes are given in world units.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace skid {

class Physics;
class RigidBody;
struct PhysicsBody;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// What the backend builds a collision shape from, in the collider's own frame.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 size;                                  // Box: full extents
    float radius = 0;                              // Sphere, Capsule
    float height = 0;                              // Capsule: end to end, caps included
    int direction = 1;                             // Capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vector3>* vertices = nullptr;  // Mesh
    const std::vector<int>* triangles = nullptr;     // Mesh: three vertex indices each
};

class Collider : public Component {
public:
    Vector3 center;        // offset of the shape in the object's frame, world units
    float friction = 0.6f;     // contact friction coefficient [Limit: >= 0]
    float bounciness = 0.0f;   // restitution [Limit: 0 to 1]

    void OnEnable() override;
    void OnDisable() override;

    virtual ColliderShape Shape() const = 0;
    // Rebuilds the shape after its fields changed at run time.
    void Refresh();
    // The enabled body this collider belongs to, or null when static.
    RigidBody* attachedRigidbody() const;

    // --- kept by the physics backend
    PhysicsBody* body_ = nullptr;
    int childIndex_ = -1;  // index in the body's compound shape

private:
    Physics* physics_ = nullptr;
};

}  // namespace skid
