#pragma once
// Detour's side of the navigation service. Included by this folder's sources only.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavBackgroundBuild.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/Navigation.h"

namespace skid {

inline const float* ToDt(const Vector3& v) { return &v.x; }
inline Vector3 FromDt(const float* v) { return {v[0], v[1], v[2]}; }
// Polygon flags are 1 << area type: an area mask is an include-flags mask.
inline unsigned short IncludeFlags(int areaMask) { return static_cast<unsigned short>(areaMask & 0xFFFF); }
// The cost of walking a metre of each area type; costs below 1 would spoil the path search's
// estimate, so they count as 1, and an area left out costs 1.
inline std::array<float, kNavAreaCount> AreaCosts(const std::vector<float>& given) {
    std::array<float, kNavAreaCount> costs;
    costs.fill(1.0f);
    for (std::size_t i = 0; i < given.size() && i < costs.size(); ++i) costs[i] = std::max(given[i], 1.0f);
    return costs;
}
// Along an agent's corners ahead, from where it stands.
inline float CornerDistance(const dtCrowdAgent& ag) {
    float d = 0;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        d += dtVdist(from, &ag.cornerVerts[3 * i]);
        from = &ag.cornerVerts[3 * i];
    }
    return d;
}

class Navigation::Backend {
public:
    Backend() = default;
    ~Backend() {
        Free();
        for (const Kept& k : kept) dtFreeNavMesh(k.mesh);
    }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // A mesh put aside when another took its place, with what its build reported.
    struct Kept {
        dtNavMesh* mesh;
        std::uint64_t hash;
        NavMeshInfo info;
    };
    static constexpr std::size_t kMostKept = 2;  // a menu and a garage between two city entries

    // Takes the mesh and makes the query and the crowd for it; agents join again later and ask
    // for their destination again. The mesh in use before is kept aside, the oldest kept one freed.
    void Use(dtNavMesh* mesh, std::uint64_t hash, const NavMeshInfo& info, int maxAgents, float maxAgentRadius);
    void Free();
    // The kept mesh built from geometry and settings of this hash, handed back; null if none.
    dtNavMesh* TakeKept(std::uint64_t hash, NavMeshInfo& info);
    // The crowd's query filter slot for an area mask and area costs; slot 0 (every area, each at
    // cost 1) when all are taken.
    int FilterFor(int areaMask, const std::vector<float>& areaCosts);
    // The polygon nearest `point` within the crowd's reach of an agent, allowed by the filter.
    dtPolyRef NearestPoly(Vector3 point, int filter, Vector3& nearest);
    void Triangulate();
    void FollowBody(NavMeshAgent& agent);
    void Place(NavMeshObstacle& obstacle, float dt);

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    std::uint64_t hash = 0;  // of the geometry and settings the mesh was built from
    NavMeshInfo info;        // what the mesh's build reported
    std::vector<Kept> kept;  // oldest first
    float bottom = 0, top = 0;  // the heights the mesh's tiles span
    struct Filter {
        int flags;
        std::array<float, kNavAreaCount> costs;
        bool operator==(const Filter&) const = default;
    };
    std::vector<Filter> filters;  // index = crowd filter slot
    std::vector<NavMeshAgent*> agents;  // every enabled agent; crowdIndex_ -1 until it joins
    std::vector<NavMeshObstacle*> obstacles;  // likewise
    NavMeshTriangulation triangulation;
    bool triangulated = false;
    std::unique_ptr<NavMeshBuild> building;  // a new mesh under way, on the main thread
    std::unique_ptr<NavBackgroundBuild> background;  // or on the worker
};

}  // namespace skid
