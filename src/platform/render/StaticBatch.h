#pragma once
// Renderers that stand still and share a material, a layer and a shadow setting, near each
// other, merged into one mesh in world space: a camera draws the members it sees in one call.
// Members keep their own place in the index list, so a member that is hidden, culled or gone
// is left out of the call, and one that moves leaves the batch and is drawn alone again.
// Internal to the renderer.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace skid {

class Material;
struct Drawable;

class StaticBatch {
public:
    struct Part {
        Drawable* owner;
        std::size_t subMesh;
    };
    // At least one part, each an opaque sub-mesh drawn with `material`.
    StaticBatch(std::shared_ptr<Material> material, int layer, bool castShadows, const std::vector<Part>& parts);

    Material& material() const { return *material_; }
    int layer() const { return layer_; }
    bool castShadows() const { return castShadows_; }
    const Bounds& bounds() const { return bounds_; }
    const Mesh& mesh() const { return mesh_; }

    // Member i is parts[i]. A member that left (moved, changed, removed) is never drawn again.
    void Release(std::uint32_t member);
    bool empty() const { return live_ == 0; }

    // Gathers the members whose owner `pass` saw into as few index ranges as they allow;
    // false when there are none.
    bool Gather(std::uint64_t pass);
    const std::vector<GLsizei>& counts() const { return counts_; }
    const std::vector<const void*>& offsets() const { return offsets_; }
    std::size_t gatheredTriangles() const { return gatheredIndices_ / 3; }

private:
    struct Member {
        Drawable* owner;  // null once released
        std::uint32_t firstIndex, indexCount;
    };

    std::shared_ptr<Material> material_;
    int layer_ = 0;
    bool castShadows_ = true;
    Bounds bounds_;
    Mesh mesh_{"static batch"};
    std::vector<Member> members_;
    std::size_t live_ = 0;
    std::vector<GLsizei> counts_;
    std::vector<const void*> offsets_;
    std::size_t gatheredIndices_ = 0;
};

}  // namespace skid
