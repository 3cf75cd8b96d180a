/*
 * Construction bakes the parts' vertices into world space and lays their triangles out in one
 * index list, recording for each part a run of members with their index ranges and boxes. Gather
 * walks those members in list order, keeps the ones whose owner was marked by the given culling
 * pass, and joins neighbouring ranges. Release only clears owners, so the shared mesh and index
 * list stay unchanged. A second constructor reuses another batch's merged mesh and layout,
 * replacing just the owners.
 */
#include "platform/render/StaticBatch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/render/DrawableSet.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"

namespace skid {

namespace {
constexpr float kPiece = 20;  // units a side of the ground squares a large member is cut into

using PieceMap = std::map<std::pair<int, int>, std::vector<std::uint32_t>>;

// The triangles of one sub-mesh, in the world, cut by the ground square their middles stand in.
PieceMap Pieces(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& triangles) {
    // Each triangle goes whole into one square, so a piece's box may overhang its square. Flooring
    // keeps negative coordinates apart: a middle at x = 25, z = -3 lands in square (1, -1), where
    // truncation would give (1, 0) and merge the squares on both sides of zero.
    PieceMap pieces;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3 middle = (vertices[triangles[t]].position + vertices[triangles[t + 1]].position +
                                vertices[triangles[t + 2]].position) * (1.0f / 3);
        auto& piece = pieces[{int(std::floor(middle.x / kPiece)), int(std::floor(middle.z / kPiece))}];
        piece.insert(piece.end(), triangles.begin() + std::ptrdiff_t(t), triangles.begin() + std::ptrdiff_t(t + 3));
    }
    return pieces;
}
}  // namespace

// Height is ignored because pieces are cut on the ground only: a tall, narrow tower stays whole,
// and so does a part exactly 20 units wide.
bool StaticBatch::InPieces(const Bounds& worldBox) {
    const Vector3 size = worldBox.max - worldBox.min;
    return std::max(size.x, size.z) > kPiece;
}

// Meshes match by identity and version, not by content, and poses match bit for bit. Even a tiny
// difference in pose makes a different recipe, since the vertices were baked with it.
bool StaticBatch::Ingredient::operator==(const Ingredient& other) const {
    return mesh == other.mesh && meshVersion == other.meshVersion && subMesh == other.subMesh &&
           std::memcmp(&model, &other.model, sizeof model) == 0;
}

// Keeps the order of the parts, which matters: recipes are compared element by element, and the
// member runs are matched to parts by index.
StaticBatch::Recipe StaticBatch::RecipeOf(const std::vector<Part>& parts) {
    Recipe recipe;
    recipe.reserve(parts.size());
    for (const Part& p : parts) {
        const Drawable& d = *p.owner;
        assert(d.renderer && d.renderer->mesh.get() == d.mesh && "a batch is made of renderers as last seen");
        recipe.push_back({d.renderer->mesh, d.meshVersion, p.subMesh, d.model});
    }
    return recipe;
}

// The copied members still carry the owners of the other batch, some perhaps released, so Own must
// run before this batch is used. Ranges and boxes can be copied as they are because equal recipes
// give equal layouts.
StaticBatch::StaticBatch(const StaticBatch& like, std::shared_ptr<Material> material, int layer, bool castShadows,
                         const std::vector<Part>& parts)
    : material_(std::move(material)), layer_(layer), castShadows_(castShadows), bounds_(like.bounds_),
      merged_(like.merged_), members_(like.members_), parts_(like.parts_) {
    assert(RecipeOf(parts) == recipe() && "a merged mesh is shared only by batches of its recipe");
    Own(parts);
}

void StaticBatch::Own(const std::vector<Part>& parts) {
    for (std::size_t k = 0; k < parts_.size(); ++k)
        for (std::uint32_t m = parts_[k].first; m < parts_[k].second; ++m) members_[m].owner = parts[k].owner;
    // Each part starts live again, whatever had been released from the batch that was copied.
    live_ = parts_.size();
}

StaticBatch::StaticBatch(std::shared_ptr<Material> material, int layer, bool castShadows, const std::vector<Part>& parts)
    : material_(std::move(material)), layer_(layer), castShadows_(castShadows) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Starts from a real box, so that the origin is not drawn into the bounds by a default one.
    bounds_ = parts.front().owner->bounds;
    for (const Part& p : parts) {
        const Drawable& d = *p.owner;
        const Mesh& mesh = *d.mesh;
        const SubMesh& sub = mesh.subMeshes()[p.subMesh];
        // The inverse transpose keeps normals perpendicular under uneven scale: a stretch of 2
        // along x halves a normal's x instead of doubling it.
        const Matrix4x4 normalMatrix = d.model.Inverse().Transposed();
        // Only the vertices this sub-mesh uses, renumbered.
        std::vector<std::uint32_t> renumber(mesh.vertices().size(), UINT32_MAX), triangles;
        for (std::uint32_t k = 0; k < sub.indexCount; ++k) {
            const std::uint32_t i = mesh.indices()[sub.firstIndex + k];
            // With 40 vertices already merged, source indices 7, 9, 7 become 40, 41, 40. The table
            // is new for each part, so parts never share vertices, even when they use the same
            // mesh under different poses.
            if (renumber[i] == UINT32_MAX) {
                const Vertex& v = mesh.vertices()[i];
                renumber[i] = std::uint32_t(vertices.size());
                vertices.push_back({d.model.MultiplyPoint(v.position), normalMatrix.MultiplyVector(v.normal), v.uv});
            }
            triangles.push_back(renumber[i]);
        }
        const bool small = !InPieces(d.bounds);
        // The end is filled in once the members are added, giving a half-open run: a whole part
        // followed by one in three pieces yields {0, 1} and {1, 4}.
        parts_.push_back({std::uint32_t(members_.size()), 0});
        // A large member (a block's buildings, say) is culled piece by piece.
        const PieceMap pieces = small ? PieceMap{{{0, 0}, std::move(triangles)}} : Pieces(vertices, triangles);
        for (const auto& [square, piece] : pieces) {
            Bounds b{vertices[piece.front()].position, vertices[piece.front()].position};
            for (std::uint32_t i : piece) b.Encapsulate({vertices[i].position, vertices[i].position});
            // Must come before the indices are appended, as the current size of the list is this
            // member's first index. Members thus lie back to back, which Gather needs to join
            // them.
            members_.push_back({p.owner, std::uint32_t(indices.size()), std::uint32_t(piece.size()), b, small});
            indices.insert(indices.end(), piece.begin(), piece.end());
        }
        parts_.back().second = std::uint32_t(members_.size());
        bounds_.Encapsulate(d.bounds);
    }
    live_ = parts_.size();
    auto merged = std::make_shared<Merged>();
    merged->mesh.Set(std::move(vertices), std::move(indices), {});
    // Records the ingredients beside the mesh before both become read-only, so a later batch can
    // be checked against them.
    merged->recipe = RecipeOf(parts);
    merged_ = std::move(merged);
}

void StaticBatch::Release(std::uint32_t part) {
    // An unknown part or one already released is ignored, so repeated calls do not lower the live
    // count twice.
    if (part >= parts_.size() || parts_[part].first == parts_[part].second || !members_[parts_[part].first].owner) return;
    for (std::uint32_t m = parts_[part].first; m < parts_[part].second; ++m) members_[m].owner = nullptr;
    --live_;
}

std::span<const StaticBatch::Draw> StaticBatch::Gather(std::uint64_t pass, const Frustum& frustum, bool byLights) {
    // Old draws are reused rather than destroyed, which keeps the capacity of their vectors from
    // frame to frame.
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
        // A whole member relies on its owner's culling result alone; a piece is also tested by its
        // own box, because its owner may be seen while this piece is out of view.
        if (!m.owner || m.owner->visiblePass != pass || !m.owner->renderer || (!m.whole && !frustum.Contains(m.bounds)))
            continue;
        Draw& d = drawFor(byLights ? m.owner->lights : 0, m.bounds);
        // Offsets are in bytes, so they are divided back to indices. A range from 0 with 36
        // indices joins a member starting at 36 and grows to 72. Had that member been hidden, one
        // starting at 72 would open a new range at byte 288.
        const bool follows = !d.counts.empty() && reinterpret_cast<std::size_t>(d.offsets.back()) / sizeof(std::uint32_t) +
                                                          std::size_t(d.counts.back()) == m.firstIndex;
        if (follows) {
            d.counts.back() += GLsizei(m.indexCount);
        } else {
            d.counts.push_back(GLsizei(m.indexCount));
            d.offsets.push_back(reinterpret_cast<const void*>(std::size_t(m.firstIndex) * sizeof(std::uint32_t)));
        }
        d.indices += m.indexCount;
        d.bounds.Encapsulate(m.bounds);
    }
    // Slots past the used count may still hold an earlier call's ranges, so the span stops before
    // them.
    return {draws_.data(), drawsUsed_};
}

}  // namespace skid
