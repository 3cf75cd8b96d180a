#pragma once
// The named meshes, materials and render textures that scene data points at.
//
// Built in, made by code: the unit shapes "box", "plane", "cylinder", "sphere", "ramp" and
// "quad" (1 unit across; scale them with the object's node), and the sky materials "SkyDay",
// "SkyDusk" and "SkyNight". The game's own file adds the rest:
//
//   { "materials": [ { "name": "CarPaint", "shader": "Lit", "color": [0.8, 0.1, 0.1, 1] },
//                    { "name": "Minimap", "shader": "Unlit", "textures": { "_MainTex": "MinimapView" } } ],
//     "renderTextures": [ { "name": "MinimapView", "width": 256, "height": 256, "depth": 16 } ],
//     "meshes": [ { "name": "carBody", "parts": [
//         { "shape": "box", "position": [0, 0.5, 0], "rotation": [0, 0, 0], "scale": [1.8, 0.5, 4], "subMesh": 0 },
//         { "shape": "box", "position": [0, 0.95, -0.2], "scale": [1.5, 0.45, 2], "subMesh": 1 } ] } ] }
//
// Materials are shared: every renderer that names one draws with the same object, so
// painting it repaints them all. Material fields: "shader" (Lit, Unlit, Mirror, Sky, Particle,
// Trail), "color", "cullBackFaces", "colors" and "floats" (named properties), "textures"
// (property to render texture). A compound mesh has one sub-mesh per "subMesh" index. A mesh may
// instead be generated from a shape's numbers: { "name": "coupe", "carBody": { ... } } (CarBody.h),
// "wheel" (Wheel.h) or "wing" (Wing.h); each field of the block is optional and keeps the
// default its header gives.

#include <filesystem>
#include <memory>
#include <string>

namespace skid {

class AssetCatalog;
class Material;

namespace RenderAssets {
void AddBuiltIns(AssetCatalog& catalog);
// The one "SkyDay" material: also the sky of scenes that name none.
const std::shared_ptr<Material>& DaySky();
// Adds what `file` lists (it may use the built-ins). False, with one message naming the file,
// the entry and the field, when the file cannot be read or has a fault; then nothing is added.
bool Load(const std::filesystem::path& file, AssetCatalog& catalog, std::string& error);
}  // namespace RenderAssets

}  // namespace skid
