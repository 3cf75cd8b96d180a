#pragma once
// Every mesh renderer of a world as the renderer saw it this frame: its pose and its box in
// the world, worked out again only when the pose or the mesh changed, so that a city's still
// buildings cost each camera one box test. Internal to the renderer.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"

namespace skid {

class Frustum;
class MeshRenderer;
class World;

struct Drawable {
    Ref<MeshRenderer> renderer;
    Matrix4x4 model;
    Bounds bounds;  // in the world
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    std::uint64_t seenFrame = 0;
    std::uint64_t visiblePass = 0;  // the last camera pass that saw it
};

class DrawableSet {
public:
    // Takes in the renderers the world shows now: enabled, with a mesh and a material, on an
    // active object. Forgets those that were removed.
    void Refresh(World& world);

    const std::vector<Drawable*>& shown() const { return shown_; }
    // Those of `shown` on a layer in `cullingMask` that `frustum` sees, each marked with `pass`.
    void Cull(const Frustum& frustum, int cullingMask, std::uint64_t pass, std::vector<Drawable*>& out) const;

private:
    void Update(Drawable& d, MeshRenderer& r);

    std::unordered_map<const MeshRenderer*, Drawable> known_;
    std::vector<Drawable*> shown_;
    std::uint64_t frame_ = 0;
};

bool LayerShown(int cullingMask, int layer);

}  // namespace skid
