#pragma once

namespace skid {

class ComponentRegistry;

// RigidBody, the colliders and WheelCollider, with the fields scene data may give.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace skid
