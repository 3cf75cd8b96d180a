#pragma once
// A mesh uploaded to the graphics device. Internal to the renderer.

#include "platform/render/Gl.h"

#include <cstdint>
#include <memory>

#include "platform/render/Mesh.h"

namespace skid {

class GlMesh : public GpuObject {
public:
    // `contextAlive` expires with the renderer's context: afterwards nothing is deleted.
    GlMesh(const Mesh& mesh, std::weak_ptr<void> contextAlive);
    ~GlMesh() override;

    // The device copy of `mesh`, uploaded again after the mesh changed.
    static GlMesh& Of(const Mesh& mesh, const std::weak_ptr<void>& contextAlive);

    void Draw(const SubMesh& part) const;
    // Several index ranges in one call: `counts[i]` indices from byte offset `offsets[i]`.
    void Draw(const GLsizei* counts, const void* const* offsets, GLsizei ranges) const;
    std::uint64_t version() const { return version_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    std::uint64_t version_ = 0;
    std::weak_ptr<void> contextAlive_;
};

}  // namespace skid
