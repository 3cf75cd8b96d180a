#include "views/LookCamera.h"

#include "platform/core/World.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

namespace skid {

namespace {
constexpr Vector3 kLiftedPosition = {0, 3500, 0};
}  // namespace

void LookCamera::Start() {
    // Physics must never turn the camera.
    if (RigidBody* body = object().GetComponent<RigidBody>()) {
        body->freezeRotation = true;
        body->Refresh();
    }
}

void LookCamera::Update() {
    if (const Input* input = world().TryService<Input>(); input && input->GetMouseButton(kLookButton)) {
        const float yaw = node().localEulerAngles().y + input->GetAxis("Mouse X") * mouseSensitivityX;
        rotY = Clamp(rotY + input->GetAxis("Mouse Y") * mouseSensitivityY, -kPitchLimit, kPitchLimit);
        // A positive turn about x tilts the view down, so moving the mouse up tilts it up.
        node().SetLocalEulerAngles({-rotY, yaw, 0});
    }
    if (const DebugKeys* keys = world().TryService<DebugKeys>(); keys && keys->Held(Key::U))
        node().SetLocalPosition(kLiftedPosition);
}

}  // namespace skid
