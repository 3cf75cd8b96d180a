#pragma once
// An axis-aligned screen rectangle in pixels, y down.

#include "platform/core/Math.h"

namespace skid {

struct Rect {
    float x = 0, y = 0;  // top-left corner
    float width = 0, height = 0;

    // Edges at the left and top belong to the rectangle, those at the right and bottom do not.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(Rect a, Rect b) = default;
};

}  // namespace skid
