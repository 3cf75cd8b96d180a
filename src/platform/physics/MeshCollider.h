#pragma once
// A triangle mesh given by code (ground, road pieces). Static only: a RigidBody above it
// treats it as absent, since Bullet cannot move concave meshes dependably.

#include <vector>

#include "platform/physics/Collider.h"

namespace skid {

class MeshCollider : public Collider {
public:
    // Vertices in the object's frame; three indices per triangle. Takes effect at once.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

    ColliderShape Shape() const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace skid
