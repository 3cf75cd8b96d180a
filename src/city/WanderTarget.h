#pragma once
// The random target draw that both kinds of wandering agent make: a point drawn in the box
// round the navigation mesh, pulled onto the mesh's first area type.

#include "platform/core/Math.h"

namespace skid {

class SceneObject;
class World;

namespace wander {

// Lowest and highest corner of every vertex of the mesh, and the box's diagonal. A world
// without the navigation service has no mesh: an error names the agent, and the box is the
// origin with a diagonal of 0, so the agent measures once and every later search fails.
void MeasureMesh(World& world, const SceneObject& agent, Vector3& minPoint, Vector3& maxPoint, float& size);
// x, y, z drawn in that order within the box; the nearest point of area type 0 within
// `radius` of it. A failed search hands back a point far above the box, beyond the reach of any
// agent, so that the agent heads nowhere and draws again (the drawn point itself would be pulled
// onto whatever ground of its own lay nearest). With no navigation service: the drawn point.
Vector3 DrawTarget(World& world, Vector3 minPoint, Vector3 maxPoint, float radius);

}  // namespace wander
}  // namespace skid
