/*
 * Puts the given material in the first slot, adding the slot if none exists.
 */
#include "platform/render/MeshRenderer.h"

namespace skid {

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.push_back(std::move(m));
    else materials.front() = std::move(m);
}

}  // namespace skid
