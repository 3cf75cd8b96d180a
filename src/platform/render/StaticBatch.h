#pragma once
// Renderers that stand still and share a material, a layer and a shadow setting, near each
// other, merged into one mesh in world space: a camera draws the members it sees in one call.
// Members keep their own place in the index list, so a member that is hidden, culled or gone
// is left out of the call, and one that moves leaves the batch and is drawn alone again. A
// large member is kept in pieces of the ground it covers, each culled on its own. The merged
// mesh is made from its recipe (each part's mesh, sub-mesh and pose), and a batch of the same
// recipe (a scene started again on the same shared meshes) takes it as it is.
// Internal to the renderer.

#include "platform/render/Gl.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <span>
#include <vector>

#include "platform/render/Mesh.h"

namespace skid {

class Frustum;
class Material;
struct Drawable;

class StaticBatch {
public:
    struct Part {
        Drawable* owner;
        std::size_t subMesh;
    };
    // True for a part too large to be culled whole: its triangles are kept in pieces of the
    // ground they cover, so that batching it pays even alone.
    static bool InPieces(const Bounds& worldBox);

    // What the merged mesh is made of: each part's mesh as it was (held, so that no other mesh
    // can come to stand at its address), its sub-mesh and its pose.
    struct Ingredient {
        std::shared_ptr<const Mesh> mesh;
        std::uint64_t meshVersion = 0;
        std::size_t subMesh = 0;
        Matrix4x4 model;
        bool operator==(const Ingredient& other) const;
    };
    using Recipe = std::vector<Ingredient>;
    static Recipe RecipeOf(const std::vector<Part>& parts);

    // At least one part, each an opaque sub-mesh drawn with `material`.
    StaticBatch(std::shared_ptr<Material> material, int layer, bool castShadows, const std::vector<Part>& parts);
    // The same, on the merged mesh of `like`, whose recipe is that of `parts`.
    StaticBatch(const StaticBatch& like, std::shared_ptr<Material> material, int layer, bool castShadows,
                const std::vector<Part>& parts);

    Material& material() const { return *material_; }
    int layer() const { return layer_; }
    bool castShadows() const { return castShadows_; }
    const Bounds& bounds() const { return bounds_; }
    const Mesh& mesh() const { return merged_->mesh; }
    const Recipe& recipe() const { return merged_->recipe; }

    // Part i of those given. A part that left (moved, changed, removed) is never drawn again.
    void Release(std::uint32_t part);
    bool empty() const { return live_ == 0; }

    // Members drawn in one call: index ranges, their box, and the point lights that reach them.
    struct Draw {
        std::uint32_t lights = 0;  // the set of point lights, as the drawable set numbers them
        Bounds bounds;
        std::vector<GLsizei> counts;
        std::vector<const void*> offsets;
        std::size_t indices = 0;
    };
    // The members whose owner `pass` saw, in as few index ranges as they allow: one draw for
    // each set of point lights reaching them, or a single draw when `byLights` is false. Valid
    // until the next call.
    std::span<const Draw> Gather(std::uint64_t pass, const Frustum& frustum, bool byLights);

private:
    // A part, or a piece of a large one.
    struct Member {
        Drawable* owner;  // null once released
        std::uint32_t firstIndex, indexCount;
        Bounds bounds;
        bool whole;  // the whole part: seen whenever its owner is
    };

    struct Merged {
        Mesh mesh{"static batch"};
        Recipe recipe;
    };
    void Own(const std::vector<Part>& parts);  // each part's members drawn for its owner

    std::shared_ptr<Material> material_;
    int layer_ = 0;
    bool castShadows_ = true;
    Bounds bounds_;
    std::shared_ptr<const Merged> merged_;  // shared by the batches of one recipe
    std::vector<Member> members_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> parts_;  // each part's members, first to last
    std::size_t live_ = 0;                                        // parts not released
    std::vector<Draw> draws_;  // kept between calls, so that gathering allocates nothing
    std::size_t drawsUsed_ = 0;
};

}  // namespace skid
