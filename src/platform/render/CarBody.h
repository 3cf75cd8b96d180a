#pragma once
// A car's body made from a few numbers and curves: the side profile of its top (bonnet,
// windscreen, roof, rear window, boot), its plan shape, the camber of its sides and the lean of
// its glass, lofted into one closed, bevelled skin with arches round the wheels. The glass,
// the lights set into the nose and tail, the grille, the black sills and the mirrors are parts
// of the same mesh. Lengths in metres in the car's frame (x right, y up from the ground under
// the tyres, z forward).
//
// Sub-meshes: 0 paint, 1 glass, 2 head lights (and a taxi's roof sign), 3 tail lights,
// 4 trim (grille, sills and underside, wheel arch liners, a pickup's bed cover).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace skid {

struct CarBodyShape {
    struct Range {
        float from = 0, to = 0;  // from < to, else none
        bool Holds(float v) const { return v > from && v < to; }
    };
    struct Lamp {
        Range x, y;  // |x| and height of the lens, seen from ahead (or behind)
    };

    float wheelbase = 2.65f;     ///< m between the axles
    float axleCentre = 0;        ///< m, z of the point midway between the axles
    float track = 1.56f;         ///< m between the tyres' centres
    float wheelRadius = 0.35f;   ///< m; the wheels' centres stand this high
    float tyreWidth = 0.3f;      ///< m
    float archGap = 0.04f;       ///< m between tyre and arch
    float rideHeight = 0.16f;    ///< m, the underside above the ground
    float halfWidth = 0.92f;     ///< m at the widest
    float beltLine = 0.93f;      ///< m, height of the window sills
    float camber = 0.05f;        ///< m the sides draw in toward the sill and the shoulder
    float tumblehome = 0.3f;     ///< inward lean of the side glass, m per m of height [Limit: 0 to 1]
    float bevel = 0.06f;         ///< m, the rounding of the body's edges
    float crown = 0.03f;         ///< m the roof and bonnet rise at the centre line
    std::vector<Vector2> profile;  ///< (z, height of the top on the centre line), rear to front
    std::vector<Vector2> plan;     ///< (z, share of halfWidth), rear to front
    Range windscreen, rearWindow;  ///< z spans of the sloped glass
    Range sideGlass;               ///< z span of the side windows
    float pillar = 0.08f;          ///< m, width of the pillar between the side windows
    std::vector<float> pillars;    ///< z of the pillars between the side windows
    Lamp headLights, tailLights;
    Range grilleY;                 ///< height of the grille
    float grilleHalfWidth = 0;     ///< m; 0: none
    Range bed;                     ///< z span of a pickup's covered bed
    Vector3 roofSign{};            ///< size of a taxi's roof sign; zero: none
    bool mirrors = true;

    float FrontZ() const { return profile.back().x; }
    float RearZ() const { return profile.front().x; }
};

namespace CarBody {
// A description that cannot make a body (fewer than two profile or plan points, z not rising,
// sizes that are not positive), in words; none when it can.
std::optional<std::string> Fault(const CarBodyShape& shape);
// Requires a shape without a Fault.
std::shared_ptr<Mesh> Build(const CarBodyShape& shape, std::string name);
}  // namespace CarBody

}  // namespace skid
