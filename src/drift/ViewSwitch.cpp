/*
 * Derives the current view from the free-look object's active state, so the key and the button
 * cannot disagree.
 */
#include "drift/ViewSwitch.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace skid {

void ViewSwitch::Update() {
    const Input* input = world().TryService<Input>();
    if (input && input->GetKeyDown(Key::C)) Switch();
}

void ViewSwitch::Switch() {
    if (!chaseCamera || !freeLookCamera) return;
    const bool on = !freeLook();
    if (on) {
        // The pose is copied only on the way in; switching back leaves the chase camera's own pose
        // untouched.
        const Node& chase = chaseCamera->node();
        freeLookCamera->node().SetPositionAndRotation(chase.position(), chase.rotation());
    }
    freeLookCamera->SetActive(on);
    chaseCamera->SetEnabled(!on);
}

bool ViewSwitch::freeLook() const { return freeLookCamera && freeLookCamera->activeSelf(); }

}  // namespace skid
