#pragma once

namespace skid {

class ComponentRegistry;

// Camera, Light, MeshRenderer, Skybox and SceneLighting, as scene data names them.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace skid
