#pragma once
// Every mesh renderer of a world as the renderer saw it this frame: its pose and its box in
// the world, worked out again only when the pose or the mesh changed, so that a city's still
// buildings cost each camera one box test. Renderers that have stood unchanged for a few
// frames are merged with their still neighbours of the same look into static batches; one
// that changes after it was first shown (moves, changes mesh, material, layer or shadow
// setting) leaves its batches and is drawn alone from then on. The renderers of a scene about
// to arrive can be taken in before it does, so that its first frame draws it batched already;
// when it brings back the same meshes at the same places (a scene started again), its batches
// take the standing ones' merged meshes.
// Internal to the renderer.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"
#include "platform/render/StaticBatch.h"

namespace skid {

class Frustum;
class Light;
class Material;
class MeshRenderer;
class SceneObject;
class World;

struct Drawable {
    struct Slot {
        StaticBatch* batch = nullptr;
        std::uint32_t member = 0;
    };
    Ref<MeshRenderer> renderer;
    Matrix4x4 model;
    Bounds bounds;  // in the world
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    std::vector<const Material*> materials;
    int layer = 0;
    bool castShadows = true;
    int stillFrames = 0;
    bool movable = false;           // changed after it was first shown: never batched
    bool expected = false;          // taken in before its object joined the world, not yet shown
    std::vector<Slot> slots;        // by sub-mesh, where batched
    std::uint32_t lights = 0;       // batched: the set of point lights reaching it this frame
    std::uint64_t visiblePass = 0;  // the last camera pass that saw it

    bool Batched(std::size_t subMesh) const { return subMesh < slots.size() && slots[subMesh].batch; }
};

class DrawableSet {
public:
    DrawableSet();
    ~DrawableSet();
    DrawableSet(const DrawableSet&) = delete;
    DrawableSet& operator=(const DrawableSet&) = delete;

    // Takes in the renderers the world shows now: enabled, with a mesh and a material, on an
    // active object. Forgets those that were removed.
    void Refresh(World& world);

    // Takes in the renderers of object trees about to join the world (a scene read, not yet
    // built), as still as if they had stood for a while, and batches them. Returns the meshes
    // to upload, theirs and the new batches'. One that has changed by the time it is first
    // shown leaves its batches then, without being taken for movable.
    std::vector<const Mesh*> Expect(const std::vector<SceneObject*>& roots);

    // True when every renderer it knew has been removed (its world may be gone).
    bool Forgotten() const;

    const std::vector<Drawable*>& shown() const { return shown_; }
    const std::vector<std::unique_ptr<StaticBatch>>& batches() const { return batches_; }
    // The point lights of a set numbered in Drawable::lights; set 0 is empty.
    const std::vector<Light*>& LightSet(std::uint32_t set) const { return lightSets_[set]; }
    // Those of `shown` on a layer in `cullingMask` that `frustum` sees, each marked with the
    // pass returned (a batch draws the members its pass marked).
    std::uint64_t Cull(const Frustum& frustum, int cullingMask, std::vector<Drawable*>& out);

private:
    // True when the renderer differs from what was seen of it before.
    bool Update(Drawable& d, MeshRenderer& r);
    void Release(Drawable& d);
    Drawable& Know(MeshRenderer& r);
    // Of those given, the still ones not yet batched.
    void FormBatches(const std::vector<Drawable*>& candidates);
    // Numbers the sets of shining point lights that reach batched renderers, so that a batch
    // draws the members each set reaches together, lit as each would be alone.
    void FindReachingLights(World& world);
    using PartIt = std::vector<StaticBatch::Part>::iterator;
    void Split(PartIt begin, PartIt end, int layer, bool castShadows);
    std::unique_ptr<StaticBatch> Batch(const std::shared_ptr<Material>& material, int layer, bool castShadows,
                                       const std::vector<StaticBatch::Part>& parts) const;

    std::unordered_map<const MeshRenderer*, Drawable> known_;
    std::vector<Drawable*> shown_;
    std::vector<std::unique_ptr<StaticBatch>> batches_;
    std::vector<std::vector<Light*>> lightSets_{1};
    std::uint64_t pass_ = 0;
};

bool LayerShown(int cullingMask, int layer);
// Blended surfaces draw after the opaque ones, far to near, and cast no shadow.
bool Blended(const Material& m);

}  // namespace skid
