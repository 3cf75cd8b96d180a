#include "platform/render/StaticBatch.h"

#include <algorithm>

#include "platform/render/DrawableSet.h"
#include "platform/render/MeshRenderer.h"

namespace skid {

StaticBatch::StaticBatch(std::shared_ptr<Material> material, int layer, bool castShadows, const std::vector<Part>& parts)
    : material_(std::move(material)), layer_(layer), castShadows_(castShadows) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    bounds_ = parts.front().owner->bounds;
    for (const Part& p : parts) {
        const Drawable& d = *p.owner;
        const Mesh& mesh = *d.mesh;
        const SubMesh& sub = mesh.subMeshes()[p.subMesh];
        const Matrix4x4 normalMatrix = d.model.Inverse().Transposed();
        // Only the vertices this sub-mesh uses, renumbered.
        std::vector<std::uint32_t> renumber(mesh.vertices().size(), UINT32_MAX);
        const std::uint32_t first = std::uint32_t(indices.size());
        for (std::uint32_t k = 0; k < sub.indexCount; ++k) {
            const std::uint32_t i = mesh.indices()[sub.firstIndex + k];
            if (renumber[i] == UINT32_MAX) {
                const Vertex& v = mesh.vertices()[i];
                renumber[i] = std::uint32_t(vertices.size());
                vertices.push_back({d.model.MultiplyPoint(v.position), normalMatrix.MultiplyVector(v.normal), v.uv});
            }
            indices.push_back(renumber[i]);
        }
        members_.push_back({p.owner, first, sub.indexCount});
        bounds_.Encapsulate(d.bounds);
    }
    live_ = members_.size();
    mesh_.Set(std::move(vertices), std::move(indices), {});
}

void StaticBatch::Release(std::uint32_t member) {
    if (member >= members_.size() || !members_[member].owner) return;
    members_[member].owner = nullptr;
    --live_;
}

std::span<const StaticBatch::Draw> StaticBatch::Gather(std::uint64_t pass, bool byLights) {
    drawsUsed_ = 0;
    auto drawFor = [this](std::uint32_t lights, const Bounds& b) -> Draw& {
        for (std::size_t i = 0; i < drawsUsed_; ++i)
            if (draws_[i].lights == lights) return draws_[i];
        if (drawsUsed_ == draws_.size()) draws_.emplace_back();
        Draw& d = draws_[drawsUsed_++];
        d.lights = lights;
        d.bounds = b;
        d.counts.clear();
        d.offsets.clear();
        d.indices = 0;
        return d;
    };
    for (const Member& m : members_) {
        if (!m.owner || m.owner->visiblePass != pass || !m.owner->renderer) continue;
        Draw& d = drawFor(byLights ? m.owner->lights : 0, m.owner->bounds);
        const bool follows = !d.counts.empty() && reinterpret_cast<std::size_t>(d.offsets.back()) / sizeof(std::uint32_t) +
                                                          std::size_t(d.counts.back()) == m.firstIndex;
        if (follows) {
            d.counts.back() += GLsizei(m.indexCount);
        } else {
            d.counts.push_back(GLsizei(m.indexCount));
            d.offsets.push_back(reinterpret_cast<const void*>(std::size_t(m.firstIndex) * sizeof(std::uint32_t)));
        }
        d.indices += m.indexCount;
        d.bounds.Encapsulate(m.owner->bounds);
    }
    return {draws_.data(), drawsUsed_};
}

}  // namespace skid
