#pragma once
// A light: directional (the sun, along the node's forward axis) or a point that fades to
// nothing at its range.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace skid {

enum class LightType : int { Directional, Point };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;  // 0 is off [Limit: >= 0]
    float range = 10;     // point lights: units to the edge of the light [Limit: > 0]
    float shadowStrength = 0.8f;  // the brightest sun only: how dark its shadows are; 0 casts none [0 to 1]
};

}  // namespace skid
