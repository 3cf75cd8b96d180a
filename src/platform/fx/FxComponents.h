#pragma once

namespace skid {

class ComponentRegistry;

// TrailRenderer and ParticleSystem, as scene data names them.
void RegisterFxComponents(ComponentRegistry& registry);

}  // namespace skid
