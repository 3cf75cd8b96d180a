/*
 * Uploads a mesh's vertices and indices into a vertex array with two buffers and draws index
 * ranges from it. Of keeps the copy in the mesh's own gpu() slot and rebuilds it when the mesh's
 * version or the graphics context differs, so a draw fetches the copy through Of and then calls
 * Draw on it. The weak context pointer tells the destructor whether there is still a context to
 * delete from.
 */
#include "platform/render/GlMesh.h"

#include <cstddef>

namespace skid {

GlMesh::GlMesh(const Mesh& mesh, std::weak_ptr<void> contextAlive)
    : version_(mesh.version()), contextAlive_(std::move(contextAlive)) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer records whichever array buffer is bound when it is called, so this
    // binding has to stand until the three attributes are set.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices().size() * sizeof(Vertex)), mesh.vertices().data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array itself, which is why vao_ is bound
    // before it and why Draw needs to bind nothing else.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Unbound so that a later index buffer binding elsewhere does not land in this vertex array.
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    if (contextAlive_.expired()) return;
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
}

GlMesh& GlMesh::Of(const Mesh& mesh, const std::weak_ptr<void>& contextAlive) {
    // Null both for an empty slot and for another kind of GpuObject. Contexts are compared below
    // by ownership, which still works once the older one has expired, when lock() would give
    // nothing to compare.
    auto* gl = dynamic_cast<GlMesh*>(mesh.gpu().get());
    // A mesh outlives a renderer when a later scene shares it: that context's copy is no use.
    const bool otherContext = gl && (gl->contextAlive_.owner_before(contextAlive) || contextAlive.owner_before(gl->contextAlive_));
    if (!gl || gl->version_ != mesh.version() || otherContext) {
        // Replacing the slot drops its hold on the old copy, so a reference from an earlier Of
        // call must not be kept across this one.
        mesh.gpu() = std::make_shared<GlMesh>(mesh, contextAlive);
        gl = static_cast<GlMesh*>(mesh.gpu().get());
    }
    return *gl;
}

void GlMesh::Draw(const SubMesh& part) const {
    glBindVertexArray(vao_);
    // With an index buffer bound the pointer argument is a byte offset into it: a part whose
    // firstIndex is 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, GLsizei(part.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(std::size_t(part.firstIndex) * sizeof(std::uint32_t)));
}

void GlMesh::Draw(const GLsizei* counts, const void* const* offsets, GLsizei ranges) const {
    glBindVertexArray(vao_);
#ifdef __EMSCRIPTEN__
    // OpenGL ES 3.0 has no multi-draw.
    for (GLsizei i = 0; i < ranges; ++i) glDrawElements(GL_TRIANGLES, counts[i], GL_UNSIGNED_INT, offsets[i]);
#else
    glMultiDrawElements(GL_TRIANGLES, counts, GL_UNSIGNED_INT, offsets, ranges);
#endif
}

}  // namespace skid
