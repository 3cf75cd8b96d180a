#pragma once
// A trail laid behind a moving object: points dropped along its path while emitting, each
// fading out `time` seconds of game time after it was laid. The renderer draws a strip
// through each run of points, widths and colours going from start (new) to end (old).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace skid {

struct TrailPoint {
    Vector3 position;
    double time = 0;             // game seconds at which it was laid
    bool startsSegment = false;  // no strip joins it to the point before
};

class TrailRenderer : public Component {
public:
    float time = 5;                               // seconds a point stays [Limit: > 0]
    float minVertexDistance = 0.1f;               // world units between laid points [Limit: >= 0]
    float startWidth = 0.25f;                     // world units, at the newest point [Limit: >= 0]
    float endWidth = 0.25f;                       // world units, at the oldest point [Limit: >= 0]
    Color startColor{0.08f, 0.08f, 0.08f, 0.8f};  // at the newest point
    Color endColor{0.08f, 0.08f, 0.08f, 0.0f};    // at a point about to go
    bool emitting = true;                         // lays points while on; laid ones stay until they fade

    void LateUpdate() override;
    void OnDisable() override;

    // Oldest first; the first point of a run has `startsSegment` set.
    const std::vector<TrailPoint>& points() const { return points_; }
    // How far a point is through its life: 0 just laid, 1 about to go.
    float Age(const TrailPoint& point) const;
    void Clear();

private:
    void DropExpired(double now);

    std::vector<TrailPoint> points_;
    bool joined_ = false;  // the next point continues the run that the last one is in
};

}  // namespace skid
