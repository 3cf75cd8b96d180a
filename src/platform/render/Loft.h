#pragma once
// Closed surfaces swept through rings of points: the generated car parts are made of these.
//
//   std::vector<std::vector<Vector3>> rings = ...;   // the same number of points in each ring
//   Loft::Add(builder, rings, {.capStart = true, .capEnd = true});
//
// A ring closes on itself; the faces between rings face out of the solid they enclose (their
// winding is chosen from the solid's signed volume, so rings may go round either way).

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshBuilder.h"

namespace skid::Loft {

struct Options {
    bool closedAlong = false;  // the last ring joins the first: a ring of rings, like a tyre
    bool capStart = false;     // a fan from the first ring's centre closes that end
    bool capEnd = false;
    bool smooth = true;  // normals shared between neighbouring faces; false: each face its own
    int subMesh = 0;     // of the faces `faceSubMesh` leaves alone and of the caps
    // Sub-mesh of the face from point `point` of ring `ring` to the next of each; -1 keeps `subMesh`.
    std::function<int(int ring, int point)> faceSubMesh;
};

using Rings = std::vector<std::vector<Vector3>>;

void Add(MeshBuilder& builder, const Rings& rings, const Options& options);

// A flat outline (convex, or star-shaped round its centre) given in the plane of `u` and `v`,
// extruded along `t` from `from` to `to`: a closed slab with flat faces.
void AddPrism(MeshBuilder& builder, const std::vector<Vector2>& outline, Vector3 u, Vector3 v, Vector3 t, float from,
              float to, int subMesh = 0);

// A bar of rectangular section along `path`, `width` wide along `side` and `depth` across it
// (each given per point of the path), closed at both ends.
void AddBar(MeshBuilder& builder, const std::vector<Vector3>& path, Vector3 side, const std::vector<float>& width,
            const std::vector<float>& depth, int subMesh = 0);

}  // namespace skid::Loft
