#pragma once
// The garage's car choice: shows car `activeCars` (1 to 3) of `garageCars`, hides the others,
// and stores the number under "car" every frame. The garage always opens on car 1.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class GarageManager : public Component {
public:
    std::vector<Ref<SceneObject>> garageCars;  // entry 0 is car 1
    int activeCars = 1;                        // car on show [Limit: 1 to 3]

    void Start() override;
    void Update() override;
    void NextCar();
    void PrevCar();
};

}  // namespace skid
