#pragma once
// Gives the walkable ground inside a box (in its object's frame) another area type, without
// anything solid: a street painted into stretches and crossings over one ground. Where boxes
// overlap, the higher area type wins. Area kNavNoWalk takes the ground inside out of the mesh
// (a yard behind the buildings), whatever else overlaps it. The mesh is rebuilt when a box joins
// or leaves.
//
//   { "type": "NavAreaBox", "center": [0, 0, 0], "size": [14, 1, 60], "area": 1 }

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace skid {

class Navigation;

constexpr int kNavNoWalk = -1;

class NavAreaBox : public Component {
public:
    Vector3 center;       // in the object's frame
    Vector3 size{1, 1, 1};  // full extents, world units [Limit: >= 0]
    int area = 0;         // area type of the ground inside [Limit: kNavNoWalk to 15]

    void OnEnable() override;
    void OnDisable() override;

private:
    Navigation* navigation_ = nullptr;
};

}  // namespace skid
