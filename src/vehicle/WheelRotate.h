#pragma once
// Spins a traffic car's four wheel meshes by a fixed step every frame; a wrecked car
// switches the component off to stop them.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class WheelRotate : public Component {
public:
    // Replaced at start by children 2 to 5 of the car's object.
    Ref<SceneObject> wheelFR;  // front right
    Ref<SceneObject> wheelFL;  // front left
    Ref<SceneObject> wheelRL;  // rear left
    Ref<SceneObject> wheelRR;  // rear right

    static constexpr float kDegreesPerFrame = 20;  // not scaled by the frame's duration

    void Start() override;
    void Update() override;
};

}  // namespace skid
