#pragma once
// The random target draw that both kinds of wandering agent make: a point drawn in the box
// round the navigation mesh, pulled onto the mesh's first area type.

#include "platform/core/Math.h"

namespace skid {

class World;

namespace wander {

// Lowest and highest corner of every vertex of the mesh, and the box's diagonal.
void MeasureMesh(World& world, Vector3& minPoint, Vector3& maxPoint, float& size);
// x, y, z drawn in that order within the box; the nearest point of area type 0 within
// `radius` of it. A failed search hands back the drawn point itself.
Vector3 DrawTarget(World& world, Vector3 minPoint, Vector3 maxPoint, float radius);

}  // namespace wander
}  // namespace skid
