#include "platform/render/DrawableSet.h"

#include <cstring>

#include "platform/core/World.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"

namespace skid {

bool LayerShown(int mask, int layer) { return layer >= 0 && layer < 32 && (unsigned(mask) >> unsigned(layer)) & 1u; }

void DrawableSet::Refresh(World& world) {
    ++frame_;
    shown_.clear();
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh || r->materials.empty()) continue;
        Drawable& d = known_[r];
        // A new renderer may live where a removed one did.
        if (d.renderer.get() != r) d = Drawable{Ref<MeshRenderer>(r)};
        Update(d, *r);
        shown_.push_back(&d);
    }
    std::erase_if(known_, [](const auto& entry) { return !entry.second.renderer; });
}

void DrawableSet::Update(Drawable& d, MeshRenderer& r) {
    const Matrix4x4 model = r.node().localToWorldMatrix();
    const Mesh* mesh = r.mesh.get();
    const bool first = d.seenFrame == 0;
    d.seenFrame = frame_;
    if (!first && mesh == d.mesh && mesh->version() == d.meshVersion && std::memcmp(&model, &d.model, sizeof model) == 0)
        return;
    d.model = model;
    d.mesh = mesh;
    d.meshVersion = mesh->version();
    d.bounds = WorldBounds(mesh->bounds(), model);
}

void DrawableSet::Cull(const Frustum& frustum, int cullingMask, std::uint64_t pass, std::vector<Drawable*>& out) const {
    out.clear();
    for (Drawable* d : shown_) {
        MeshRenderer* r = d->renderer.get();
        if (!r || !LayerShown(cullingMask, r->object().layer()) || !frustum.Contains(d->bounds)) continue;
        d->visiblePass = pass;
        out.push_back(d);
    }
}

}  // namespace skid
