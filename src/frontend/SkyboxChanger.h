#pragma once
// The sky chosen from the drop-down list on the same object: entry i of the list is sky i.
// Not stored: every scene starts with the sky its data gives.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class Dropdown;
class Material;

class SkyboxChanger : public Component {
public:
    std::vector<std::shared_ptr<Material>> Skyboxes;  // Sky materials, in the list's order
    Ref<Dropdown> _dropdown;                          // found on this object when made

    void Awake() override;
    void ChangeSkybox();
};

}  // namespace skid
