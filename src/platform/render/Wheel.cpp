#include "platform/render/Wheel.h"

#include <cmath>
#include <vector>

#include "platform/render/Loft.h"
#include "platform/render/MeshBuilder.h"

namespace skid {

namespace {

enum Part { kRubber = 0, kRim = 1 };

// A closed outline in (x across, r out from the axle) turned round the axle.
void AddTurned(MeshBuilder& b, const std::vector<Vector2>& outline, int segments, int subMesh) {
    Loft::Rings rings;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        std::vector<Vector3> ring;
        for (Vector2 p : outline) ring.push_back({p.x, p.y * std::cos(a), p.y * std::sin(a)});
        rings.push_back(std::move(ring));
    }
    Loft::Add(b, rings, {.closedAlong = true, .subMesh = subMesh});
}

// Tread, a rounded shoulder, a sidewall bulging out a little, the bead; and back on the inside.
std::vector<Vector2> TyreOutline(const WheelShape& s) {
    const float half = s.width / 2, wall = s.radius - s.rimRadius, shoulder = std::min(0.35f * wall, 0.4f * half);
    std::vector<Vector2> out;
    for (float side : {1.f, -1.f}) {
        std::vector<Vector2> part;
        // Across the tread, lightly crowned, to the shoulder.
        for (int i = 0; i <= 2; ++i) {
            const float x = (half - shoulder) * float(i) / 2;
            part.push_back({x, s.radius - 0.004f * (x / half) * (x / half)});
        }
        for (int i = 1; i <= 3; ++i) {
            const float a = 0.5f * kPi * float(i) / 3;
            part.push_back({half - shoulder + shoulder * std::sin(a), s.radius - shoulder + shoulder * std::cos(a)});
        }
        for (int i = 1; i <= 3; ++i) {
            const float k = float(i) / 4;
            part.push_back({half + 0.012f * std::sin(kPi * k), s.radius - shoulder - (wall - shoulder) * k});
        }
        part.push_back({half - 0.01f, s.rimRadius + 0.004f});
        part.push_back({half - 0.03f, s.rimRadius - 0.004f});
        if (side > 0) {
            out.insert(out.end(), part.rbegin(), part.rend());
        } else {
            for (std::size_t i = 1; i < part.size(); ++i) out.push_back({-part[i].x, part[i].y});
        }
    }
    return out;
}

// The barrel with a lip on each face.
std::vector<Vector2> RimOutline(const WheelShape& s) {
    const float half = s.width / 2 - 0.012f, r = s.rimRadius, lip = 0.012f;
    return {{half, r - lip}, {half, r + 0.006f}, {half - lip, r + 0.006f}, {half - lip, r - 0.008f},
            {-half + lip, r - 0.008f}, {-half + lip, r + 0.006f}, {-half, r + 0.006f}, {-half, r - lip}};
}

// One face's spokes, from the hub out to the barrel, dished: outer edge at `face` on the lip.
void AddSpokes(MeshBuilder& b, const WheelShape& s, float side) {
    const float face = s.width / 2 - 0.016f, inner = s.hubRadius * 0.8f, outer = s.rimRadius - 0.006f;
    const int spokes = s.paired ? s.spokes * 2 : s.spokes;
    for (int i = 0; i < spokes; ++i) {
        const float centre = 2 * kPi * float(s.paired ? i / 2 : i) / float(s.spokes);
        // A pair splits toward the rim: each half leans off the pair's centre line.
        const float lean = s.paired ? (i % 2 ? 1.f : -1.f) * (s.spokeWidth * 0.9f) / outer : 0;
        std::vector<Vector3> path;
        std::vector<float> width, depth;
        for (int k = 0; k <= 4; ++k) {
            const float t = float(k) / 4, r = inner + (outer - inner) * t, a = centre + lean * t;
            const float x = side * (face - s.dish * (1 - t) * (1 - t) - 0.012f);
            path.push_back({x, r * std::cos(a), r * std::sin(a)});
            width.push_back((s.paired ? 0.55f : 1.f) * (s.hubWidth + (s.spokeWidth - s.hubWidth) * t));
            depth.push_back(0.024f);
        }
        // The spoke's width runs round the wheel: square to the radius at its middle.
        const float mid = centre + lean * 0.5f;
        Loft::AddBar(b, path, {0, -std::sin(mid), std::cos(mid)}, width, depth, kRim);
    }
}

}  // namespace

namespace Wheel {

std::optional<std::string> Fault(const WheelShape& s) {
    if (!(s.radius > 0.05f && s.radius < 5)) return std::string("radius must be from 0.05 to 5 m");
    if (!(s.width > 0.05f && s.width < 3)) return std::string("width must be from 0.05 to 3 m");
    if (!(s.rimRadius > s.hubRadius + 0.03f && s.rimRadius < s.radius - 0.03f))
        return std::string("rimRadius must lie between the hub and the tread, 3 cm clear of each");
    if (!(s.hubRadius > 0.01f)) return std::string("hubRadius must be above 0.01 m");
    if (s.spokes < 3 || s.spokes > 24) return std::string("spokes must be from 3 to 24");
    if (s.segments < 12 || s.segments > 128) return std::string("segments must be from 12 to 128");
    if (!(s.spokeWidth > 0 && s.hubWidth > 0 && s.dish >= 0 && s.dish < s.width / 3))
        return std::string("spokeWidth and hubWidth must be above 0, dish from 0 to a third of the width");
    return std::nullopt;
}

std::shared_ptr<Mesh> Build(const WheelShape& s, std::string name) {
    MeshBuilder b;
    AddTurned(b, TyreOutline(s), s.segments, kRubber);
    AddTurned(b, RimOutline(s), s.segments, kRim);
    for (float side : {-1.f, 1.f}) AddSpokes(b, s, side);
    // The hub runs through from face to face; the brake disc fills the view between the spokes.
    const float hubLength = 2 * (s.width / 2 - 0.02f - s.dish) + 0.01f;
    b.Append(*MeshBuilder::Cylinder(s.hubRadius, hubLength, 20), Matrix4x4::TRS({}, Quaternion::Euler({0, 0, 90}), {1, 1, 1}), kRim);
    const float discLength = std::max(hubLength - 0.08f, 0.02f);
    b.Append(*MeshBuilder::Cylinder(s.rimRadius * 0.82f, discLength, s.segments), Matrix4x4::TRS({}, Quaternion::Euler({0, 0, 90}), {1, 1, 1}),
             kRubber);
    return b.Build(std::move(name));
}

}  // namespace Wheel

}  // namespace skid
