#pragma once
// A camera's own sky: drawn instead of the scene's sky when the camera clears to the sky.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace skid {

class Skybox : public Component {
public:
    std::shared_ptr<Material> material;  // a Sky material; none falls back to the scene's sky
};

}  // namespace skid
