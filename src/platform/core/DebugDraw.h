#pragma once
// Lines that game code asks to see for one frame (probes, rays); the renderer draws them.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/WorldSystem.h"

namespace skid {

// Joined to the frame, it forgets the frame's lines once they are drawn.
class DebugDraw : public WorldSystem {
public:
    struct Line {
        Vector3 from, to;
        Color color;
    };
    void DrawLine(Vector3 from, Vector3 to, Color color) { lines_.push_back({from, to, color}); }
    const std::vector<Line>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    void EndFrame(World&) override { Clear(); }

private:
    std::vector<Line> lines_;
};

}  // namespace skid
