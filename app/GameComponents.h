#pragma once

namespace skid {

class ComponentRegistry;
class AssetCatalog;

// Every component type that scene data may name, from every folder of the game.
void RegisterGameComponents(ComponentRegistry& registry);
// Assets made by code at start-up (meshes, materials, sounds), by name.
void AddBuiltInAssets(AssetCatalog& assets);

}  // namespace skid
