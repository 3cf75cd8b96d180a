#pragma once
// A free-look camera: the mouse turns it while the right button is held, and the U debug key
// lifts it high above its parent for as long as it is held.

#include "platform/core/Component.h"

namespace skid {

class LookCamera : public Component {
public:
    float mouseSensitivityX = 5;  // degrees of yaw per unit of "Mouse X"
    float mouseSensitivityY = 5;  // degrees of pitch per unit of "Mouse Y"

    static constexpr float kPitchLimit = 89.5f;  // degrees either way
    static constexpr int kLookButton = 1;         // the right mouse button

    void Start() override;
    void Update() override;

private:
    float rotY = 0;  // accumulated pitch, degrees, within ±kPitchLimit
};

}  // namespace skid
