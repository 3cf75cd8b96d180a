#pragma once

namespace skid {

class ComponentRegistry;
class AssetCatalog;
class Navigation;

// Every component type that scene data may name, from every folder of the game.
void RegisterGameComponents(ComponentRegistry& registry);
// Assets made by code at start-up (meshes, materials, sounds), by name.
void AddBuiltInAssets(AssetCatalog& assets);
// The navigation service as the game runs it: a new mesh cut a few tiles a frame, so that no frame
// waits for it (cut whole, the city's held the frame that switches to it for most of a second).
void SetUpNavigation(Navigation& navigation);

}  // namespace skid
