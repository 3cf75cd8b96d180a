#pragma once
// The minimap camera: after every frame's updates it sits above the player's car at its own
// height, looking straight down, turned so that the car's forward points to the map's top.
// The play scene switches it on once the car is placed.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class Minimap : public Component {
public:
    Ref<SceneObject> playerCar;  // the object tagged "Player", found at start

    void Start() override;
    void LateUpdate() override;
};

}  // namespace skid
