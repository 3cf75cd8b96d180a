#pragma once
// Draws a mesh at its object's pose: sub-mesh i with material i (the last material for the rest).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace skid {

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;  // shared: painting one repaints all its users
    bool castShadows = true;                           // off for the ground, which only receives them

    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(std::shared_ptr<Material> m);  // replaces the first material
};

}  // namespace skid
