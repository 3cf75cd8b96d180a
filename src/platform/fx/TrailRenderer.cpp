/*
 * Lays points along the node's path and drops the oldest as they expire. joined_ is true only
 * while the last point can be continued, so emptying the vector or interrupting the laying resets
 * it, and the next point opens a new run.
 */
#include "platform/fx/TrailRenderer.h"

#include <algorithm>

#include "platform/core/World.h"

namespace skid {

void TrailRenderer::LateUpdate() {
    const double now = world().time().time;
    // Must come first: emptying the vector also resets joined_, so points_.back() below has a
    // point to read.
    DropExpired(now);
    if (!emitting) {
        joined_ = false;
        return;
    }
    const Vector3 here = node().position();
    if (!joined_) {
        points_.push_back({here, now, true});
        joined_ = true;
    } else if (Distance(here, points_.back().position) >= minVertexDistance) {
        points_.push_back({here, now, false});
    }
}

// A hidden trail leaves a gap when it shows again.
void TrailRenderer::OnDisable() { joined_ = false; }

float TrailRenderer::Age(const TrailPoint& point) const {
    if (time <= 0) return 1;
    return Clamp01(static_cast<float>((world().time().time - point.time) / time));
}

void TrailRenderer::Clear() {
    points_.clear();
    joined_ = false;
}

void TrailRenderer::DropExpired(double now) {
    auto alive = std::find_if(points_.begin(), points_.end(), [&](const TrailPoint& p) { return now - p.time < time; });
    if (alive == points_.begin()) return;
    points_.erase(points_.begin(), alive);
    if (points_.empty()) {
        joined_ = false;
    } else {
        points_.front().startsSegment = true;
    }
}

}  // namespace skid
