#pragma once
// A wheel made from a few numbers: a tyre with rounded shoulders and bulging sidewalls, and a
// rim with spokes (single or in pairs) dished toward a hub, the same on both faces so that one
// mesh serves either side of the car. Axle along x, centred on the origin; metres.
//
// Sub-meshes: 0 rubber (the tyre, and the brake disc seen between the spokes), 1 the rim.

#include <memory>
#include <optional>
#include <string>

#include "platform/render/Mesh.h"

namespace skid {

struct WheelShape {
    float radius = 0.35f;       ///< m, to the tread
    float width = 0.3f;         ///< m, tread to tread across
    float rimRadius = 0.23f;    ///< m, to the rim's lip [Limit: below radius]
    int spokes = 5;             ///< [Limit: 3 to 24]
    bool paired = false;        ///< each spoke split in two, meeting at the hub
    float spokeWidth = 0.06f;   ///< m at the rim
    float hubWidth = 0.05f;     ///< m, each spoke's width at the hub
    float hubRadius = 0.06f;    ///< m
    float dish = 0.03f;         ///< m the hub sits deeper than the lip
    int segments = 24;          ///< round the wheel [Limit: 12 to 128]
};

namespace Wheel {
std::optional<std::string> Fault(const WheelShape& shape);
std::shared_ptr<Mesh> Build(const WheelShape& shape, std::string name);
}  // namespace Wheel

}  // namespace skid
