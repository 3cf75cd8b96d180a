#pragma once
// The garage camera: glides towards one of its viewpoints and always faces `target`.
// Viewpoint 0 is the overview; the paint buttons pick 3 to 7, one per part of the car.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;

class CameraMovement : public Component {
public:
    Ref<SceneObject> target;               // the point the camera faces
    float smoothTime = 0.3f;               // share of the remaining way covered per second [Limit: >= 0]
    std::vector<Ref<SceneObject>> points;  // the viewpoints, at least eight

    void Start() override;
    void Update() override;
    void SwitchTarget(int id);
    const Ref<SceneObject>& CurrentTarget() const { return currentTarget; }

private:
    Ref<SceneObject> currentTarget;
};

}  // namespace skid
