/*
 * Builds solids by joining neighbouring rings of points with quads and closing the ends with fans.
 * Add does the work: it measures the signed volume to learn which way the rings wind, turns the
 * face normals outward, averages them at the points when smooth, and hands quads and caps to the
 * MeshBuilder. AddPrism and AddBar only lay out rings and pass them to Add with both caps on and
 * flat faces.
 */
#include "platform/render/Loft.h"

#include <cassert>

namespace skid::Loft {

namespace {

Vector3 Centre(const std::vector<Vector3>& ring) {
    Vector3 sum;
    for (Vector3 p : ring) sum += p;
    return sum / float(ring.size());
}

// Unnormalised: its length is twice the face's area.
Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c, Vector3 d) { return Cross(c - a, d - b); }

// Reads the rings as a grid that wraps both ways. The point count comes from the first ring, so
// the others need as many. Five rings have 4 rows of faces between them, or 5 when the last joins
// the first. It holds references, so rings and options must outlive it.
struct Grid {
    const Rings& rings;
    const Options& options;
    int count, points, faceRows;

    Grid(const Rings& r, const Options& o)
        : rings(r), options(o), count(int(r.size())), points(int(r.front().size())),
          faceRows(o.closedAlong ? count : count - 1) {}
    // Adding the count before the remainder lets an index of -1 wrap: with 5 rings, -1 gives ring
    // 4 and 5 gives ring 0.
    Vector3 At(int ring, int point) const {
        return rings[std::size_t((ring + count) % count)][std::size_t((point + points) % points)];
    }
    // From (ring, point) round the ring, then along to the next ring.
    Vector3 Face(int ring, int point) const {
        return FaceNormal(At(ring, point), At(ring, point + 1), At(ring + 1, point + 1), At(ring + 1, point));
    }
    bool HasFace(int ring) const { return ring >= 0 && ring < faceRows; }
};

// A cap walks its ring's edges the other way round from the faces beside them: against the
// ring's order at the start, along it at the end. Unnormalised, as FaceNormal.
Vector3 CapNormal(const std::vector<Vector3>& ring, bool start) {
    // Summing the cross products round a closed ring gives twice its area, wherever the origin
    // lies. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 along z.
    Vector3 n;
    for (std::size_t p = 0; p < ring.size(); ++p) n += Cross(ring[p], ring[(p + 1) % ring.size()]);
    return start ? -n : n;
}

// Sums centre times normal over the surface. As the normals have twice the face's area, the result
// is about six times the volume: a unit cube round the origin has six faces of 0.5 * 2, so 6, or
// -6 when wound inward. Add uses nothing but the sign.
float SignedVolume(const Grid& g) {
    float volume = 0;
    for (int r = 0; r < g.faceRows; ++r)
        for (int p = 0; p < g.points; ++p) {
            const Vector3 centre = (g.At(r, p) + g.At(r, p + 1) + g.At(r + 1, p + 1) + g.At(r + 1, p)) * 0.25f;
            volume += Dot(centre, g.Face(r, p));
        }
    for (bool start : {true, false}) {
        // The requested caps belong in the sum: over a closed surface it does not depend on where
        // the solid lies, but with an end left out it would.
        if (start ? !g.options.capStart : !g.options.capEnd) continue;
        const auto& ring = start ? g.rings.front() : g.rings.back();
        volume += Dot(Centre(ring), CapNormal(ring, start));
    }
    return volume;
}

// One triangle per ring edge, all meeting at the centre, so the ring must be star-shaped round it
// or the triangles overlap. Both ends are walked in ring order; `normal` alone tells the builder
// which way the cap faces.
void AddCap(MeshBuilder& builder, const std::vector<Vector3>& ring, Vector3 normal, int subMesh) {
    const Vector3 c = Centre(ring);
    for (std::size_t p = 0; p < ring.size(); ++p)
        builder.AddTriangle({c, normal, {}}, {ring[p], normal, {}}, {ring[(p + 1) % ring.size()], normal, {}}, normal, subMesh);
}

}  // namespace

void Add(MeshBuilder& builder, const Rings& rings, const Options& options) {
    assert(rings.size() >= 2 && rings.front().size() >= 3 && "a loft needs two rings of three points");
    const Grid g(rings, options);
    // A volume of exactly 0 keeps the rings' own winding.
    const float outward = SignedVolume(g) < 0 ? -1.f : 1.f;
    std::vector<Vector3> faces(std::size_t(g.faceRows * g.points));
    // Wraps like Grid::At, but over rows of faces: row -1 is the last row, which touches ring 0
    // only when the loft is closed along.
    auto face = [&](int r, int p) -> Vector3& {
        return faces[std::size_t(((r + g.faceRows) % g.faceRows) * g.points + (p + g.points) % g.points)];
    };
    for (int r = 0; r < g.faceRows; ++r)
        for (int p = 0; p < g.points; ++p) face(r, p) = g.Face(r, p) * outward;
    // Each point's normal: the faces round it, weighted by their size.
    std::vector<Vector3> normals(std::size_t(g.count * g.points));
    // With flat faces the normals stay unset and are not read.
    if (options.smooth)
        for (int r = 0; r < g.count; ++r)
            for (int p = 0; p < g.points; ++p) {
                Vector3 n;
                // A point touches the rows before and after its ring and the faces on either side
                // of it in each. In an open loft of 5 rings, ring 0 has only row 0 and ring 4 only
                // row 3. Cap normals are left out, so the rim stays a sharp edge.
                for (int dr : {-1, 0})
                    if (g.HasFace(r + dr) || options.closedAlong)
                        for (int dp : {-1, 0}) n += face(r + dr, p + dp);
                normals[std::size_t(r * g.points + p)] = n.Normalized();
            }
    for (int r = 0; r < g.faceRows; ++r)
        for (int p = 0; p < g.points; ++p) {
            const Vector3 flat = face(r, p).Normalized();
            auto vertex = [&](int dr, int dp) {
                // Positions and normals wrap to the first ring or point, while the texture
                // coordinates below use the unwrapped index: with 8 points the last face runs from
                // 7/8 to 1 instead of back to 0. Along the loft the divisor is the ring count, so
                // 5 open rings end at 4/5.
                const int rr = (r + dr) % g.count, pp = (p + dp) % g.points;
                return Vertex{g.At(rr, pp), options.smooth ? normals[std::size_t(rr * g.points + pp)] : flat,
                              {float(p + dp) / float(g.points), float(r + dr) / float(g.count)}};
            };
            // Any negative answer, not just -1, falls back to options.subMesh.
            const int wanted = options.faceSubMesh ? options.faceSubMesh(r, p) : -1;
            builder.AddQuad(vertex(0, 0), vertex(0, 1), vertex(1, 1), vertex(1, 0), flat, wanted < 0 ? options.subMesh : wanted);
        }
    // Joined ends leave nothing to close, so the cap flags have no effect here.
    if (options.closedAlong) return;
    // CapNormal follows the ring's winding just as the faces do, so it takes the same outward
    // sign.
    if (options.capStart) AddCap(builder, rings.front(), (CapNormal(rings.front(), true) * outward).Normalized(), options.subMesh);
    if (options.capEnd) AddCap(builder, rings.back(), (CapNormal(rings.back(), false) * outward).Normalized(), options.subMesh);
}

// The vectors are used as given, so their lengths scale the slab. `from` may exceed `to`, and the
// outline may run either way round, since Add finds the outward side itself.
void AddPrism(MeshBuilder& builder, const std::vector<Vector2>& outline, Vector3 u, Vector3 v, Vector3 t, float from,
              float to, int subMesh) {
    Rings rings(2);
    for (Vector2 p : outline) {
        rings[0].push_back(u * p.x + v * p.y + t * from);
        rings[1].push_back(u * p.x + v * p.y + t * to);
    }
    Add(builder, rings, {.capStart = true, .capEnd = true, .smooth = false, .subMesh = subMesh});
}

void AddBar(MeshBuilder& builder, const std::vector<Vector3>& path, Vector3 side, const std::vector<float>& width,
            const std::vector<float>& depth, int subMesh) {
    assert(path.size() >= 2 && width.size() == path.size() && depth.size() == path.size());
    Rings rings;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The direction at a point runs from its predecessor to its successor, so a bend is split
        // evenly when the segments are equally long; at the ends the point itself stands in for
        // the missing neighbour.
        const Vector3 along = (path[std::min(i + 1, path.size() - 1)] - path[i == 0 ? 0 : i - 1]).Normalized();
        // `side` must not run parallel to the path, or the cross product vanishes and the bar
        // loses its depth. It is not normalised here: with a unit `side`, a width of 2 reaches 1
        // to either side of the path.
        const Vector3 across = Cross(along, side).Normalized() * (depth[i] * 0.5f), s = side * (width[i] * 0.5f);
        // The corners go round the rectangle, in the same order at each point, so that Add joins
        // matching corners and the faces do not cross.
        rings.push_back({path[i] - s - across, path[i] + s - across, path[i] + s + across, path[i] - s + across});
    }
    Add(builder, rings, {.capStart = true, .capEnd = true, .smooth = false, .subMesh = subMesh});
}

}  // namespace skid::Loft
