#include "garage/CameraMovement.h"

#include <algorithm>

#include "platform/core/World.h"

namespace skid {

void CameraMovement::Start() {
    if (!points.empty()) currentTarget = points[0];
}

// An exponential approach: never overshoots, slows as it nears; a frame of no game time
// leaves the camera where it is, though it still turns to the target.
void CameraMovement::Update() {
    if (!currentTarget || !target) return;
    const float k = std::clamp(smoothTime * static_cast<float>(world().time().deltaTime), 0.0f, 1.0f);
    const Vector3 position = node().position();
    node().SetPosition(position + (currentTarget->node().position() - position) * k);
    node().LookAt(target->node().position(), Vector3::Up());
}

void CameraMovement::SwitchTarget(int id) {
    if (id >= 0 && id < static_cast<int>(points.size())) currentTarget = points[id];
}

}  // namespace skid
