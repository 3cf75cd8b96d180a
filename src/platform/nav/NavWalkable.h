#pragma once
// Marks the static colliders of its object as ground that agents walk on, with an area type
// (0 road, 1 pavement, ... up to 15). Every other static collider is an obstacle that the
// mesh goes round. The mesh is rebuilt when a walkable surface joins or leaves.
//
//   { "type": "BoxCollider", "size": [12, 0.2, 100] }, { "type": "NavWalkable", "area": 0 }

#include "platform/core/Component.h"

namespace skid {

class Navigation;

constexpr int kNavAreaCount = 16;
constexpr int kNavAllAreas = -1;  // an area mask with every bit set: bit i is area i

class NavWalkable : public Component {
public:
    int area = 0;  // area type of the surface [Limit: 0 to 15]

    void OnEnable() override;
    void OnDisable() override;

private:
    Navigation* navigation_ = nullptr;
};

}  // namespace skid
