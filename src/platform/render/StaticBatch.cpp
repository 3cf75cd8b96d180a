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
        bounds_.min = {std::min(bounds_.min.x, d.bounds.min.x), std::min(bounds_.min.y, d.bounds.min.y),
                       std::min(bounds_.min.z, d.bounds.min.z)};
        bounds_.max = {std::max(bounds_.max.x, d.bounds.max.x), std::max(bounds_.max.y, d.bounds.max.y),
                       std::max(bounds_.max.z, d.bounds.max.z)};
    }
    live_ = members_.size();
    mesh_.Set(std::move(vertices), std::move(indices), {});
}

void StaticBatch::Release(std::uint32_t member) {
    if (member >= members_.size() || !members_[member].owner) return;
    members_[member].owner = nullptr;
    --live_;
}

bool StaticBatch::Gather(std::uint64_t pass) {
    counts_.clear();
    offsets_.clear();
    gatheredIndices_ = 0;
    std::uint32_t runEnd = UINT32_MAX;
    for (const Member& m : members_) {
        if (!m.owner || m.owner->visiblePass != pass || !m.owner->renderer) continue;
        if (m.firstIndex == runEnd) {
            counts_.back() += GLsizei(m.indexCount);
        } else {
            counts_.push_back(GLsizei(m.indexCount));
            offsets_.push_back(reinterpret_cast<const void*>(std::size_t(m.firstIndex) * sizeof(std::uint32_t)));
        }
        runEnd = m.firstIndex + m.indexCount;
        gatheredIndices_ += m.indexCount;
    }
    return !counts_.empty();
}

}  // namespace skid
