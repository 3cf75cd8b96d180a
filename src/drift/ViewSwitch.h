#pragma once
// Switches the play scene's view between the chase camera and the free-look camera: the C key or
// the HUD's view button. The free-look camera takes over where the chase camera stood.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class Camera;
class SceneObject;

class ViewSwitch : public Component {
public:
    Ref<Camera> chaseCamera;        // drawn while the free look is off
    Ref<SceneObject> freeLookCamera;  // its object is shown while the free look is on

    void Update() override;
    void Switch();
    bool freeLook() const;
};

}  // namespace skid
