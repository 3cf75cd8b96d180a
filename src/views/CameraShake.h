#pragma once
// A short shake of the camera it sits on, on top of whatever placed the camera this frame: the
// offset is added after every Update and taken away again before the next, so a chase camera
// (listed after this component on the same object) always reads and writes its own pose.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace skid {

class CameraShake : public Component {
public:
    float duration = 0.35f;   // seconds a full shake lasts [Limit: > 0]
    float amplitude = 0.3f;   // world units of offset at full strength, at the start [Limit: >= 0]
    float frequency = 17;     // swings per second [Limit: > 0]

    // Starts a shake of `strength` 0..1; a stronger one takes over a weaker one that runs.
    void Shake(float strength);

    void Update() override;
    void LateUpdate() override;

    float strength() const { return remaining_ > 0 ? strength_ : 0.0f; }
    Vector3 offset() const { return applied_; }

private:
    float strength_ = 0;
    float remaining_ = 0;  // seconds
    float phase_ = 0;      // seconds into the shake
    Vector3 applied_;      // what was added to the node this frame
};

}  // namespace skid
