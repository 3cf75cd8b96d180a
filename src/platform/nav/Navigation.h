#pragma once
// The navigation service: a mesh cut by Recast from the walkable static colliders, Detour
// queries on it, and DetourCrowd moving the navigation agents, who avoid each other.
//
//   Navigation navigation;
//   navigation.Attach(world);   // provided as a service and joined to the frame
//   NavMeshHit hit;
//   if (navigation.SamplePosition(point, hit, 5, 1 << 0)) agent.SetDestination(hit.position);
//
// The mesh is built after a walkable surface (NavWalkable) or the scene's NavMeshSettings
// joined or left: at once on first use, with a frame budget a slice of tiles every frame, or on
// a worker thread (a scene load then never waits for it); a mesh made on the worker is kept on
// disk and read back when the same geometry comes again, in this run or a later one. A reload
// that brings back the same geometry keeps the mesh. Agents are stepped by the scaled frame
// time (or every crowdPeriod), before the physics step.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/WorldSystem.h"

namespace skid {

class NavMeshAgent;
class NavMeshObstacle;
class World;

// What a nearest-point search found. A failed search (no point of the mesh within the radius in
// the allowed areas, or no mesh) reports hit = false, position = the point searched from,
// distance = +infinity and area = -1.
struct NavMeshHit {
    Vector3 position;
    float distance = std::numeric_limits<float>::infinity();  // from the point searched from
    int area = -1;                                            // area type of the polygon found
    bool hit = false;
};

// The mesh as triangles: three indices into `vertices` each, and the area type of each triangle.
struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<int> areas;
    // The box round `vertices`; inside out while there are none.
    static constexpr float kFar = std::numeric_limits<float>::infinity();
    Vector3 minPoint{kFar, kFar, kFar};
    Vector3 maxPoint{-kFar, -kFar, -kFar};
};

struct NavMeshInfo {
    int builds = 0;    // meshes built since the service was made; ground that comes back unchanged takes its mesh back
    int tiles = 0;     // tiles that hold polygons
    int polygons = 0;
    double buildMilliseconds = 0;  // the last build, geometry gathering included
    double gatherMilliseconds = 0; // of that, the gathering (on the main thread)
    bool fromStore = false;        // the last mesh was read from disk, not cut
};

class Navigation : public WorldSystem {
public:
    bool debugDraw = false;      // the mesh's edges and the agents' paths as debug lines (or the scene's drawDebug)
    int maxAgents = 512;         // agents that can be on the mesh at once [Limit: >= 1]
    float maxAgentRadius = 3.0f; // largest agent radius the crowd looks around for, metres [Limit: > 0]
    // Above 0, each frame builds this many tiles of a new mesh (a count, not a time, so that a
    // run replays alike) and queries and agents see the last whole mesh (none at first) until
    // the new one is done; 0 builds it whole on first use.
    int buildTilesPerFrame = 0;
    // Above 0, a new mesh is made on a worker thread instead (read from the store if it holds
    // it, else cut and stored) while queries and agents see the last whole mesh (none at first).
    // It is taken in the frame this many frames, plus one for every kGridTilesPerHandOverFrame
    // tiles of its grid, after the one that started it; that frame waits for it if it is late,
    // so a fixed-step run takes it in the same frame every time, cut or read.
    int backgroundHandOverFrames = 0;
    static constexpr int kGridTilesPerHandOverFrame = 4;
    // Where meshes made on the worker are kept; empty keeps none.
    std::string storeFolder;
    // Game seconds between two crowd steps (paths, steering, avoidance); driven bodies keep their
    // velocity in between, and agents turn every frame. 0 steps the crowd every frame.
    float crowdPeriod = 0;

    Navigation();
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // Provides this service to the world and joins its frame; Detach leaves the frame.
    // The service outlives the world's navigation components.
    void Attach(World& world);
    void Detach(World& world);

    // Moves the agents by `gameSeconds` and writes their objects' poses.
    void Simulate(World& world, double gameSeconds) override;
    // A frame without game time (a pause, an advertisement) moves no agent but cuts the mesh on:
    // the player waits anyway.
    void EndFrame(World& world) override;

    // The nearest point of the mesh within maxDistance of `source` on a polygon whose area bit is
    // in areaMask (bit i is area type i; -1 all). Returns hit.hit; see NavMeshHit for a failure.
    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
    // Whether `point` is within `reach` metres (across the ground) of an obstacle's circle.
    bool NearObstacle(Vector3 point, float reach) const;
    // Valid until the mesh is next rebuilt. A build under way is finished first: what agents
    // measure the mesh by must be all of it.
    const NavMeshTriangulation& CalculateTriangulation();
    // Builds the mesh now, whole, if its geometry changed; waiting agents join it.
    void BuildIfChanged();
    bool building() const;
    // A mesh is on its way: being made, or to be started by the next frame (sliced or on the worker).
    bool meshPending() const { return building() || (geometryChanged_ && !buildsOnDemand()); }
    // Neither sliced nor on the worker: the first query makes the mesh at once.
    bool buildsOnDemand() const { return buildTilesPerFrame <= 0 && backgroundHandOverFrames <= 0; }
    const NavMeshInfo& info() const { return info_; }

    // --- used by the navigation components
    void MarkGeometryChanged() { geometryChanged_ = true; }
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    void AddObstacle(NavMeshObstacle& obstacle);
    void RemoveObstacle(NavMeshObstacle& obstacle);

    class Backend;  // Detour's side; lives in this folder's sources only
    Backend& backend() { return *backend_; }

private:
    void AdvanceBuild();
    bool StartBuildIfChanged();  // whether it gathered the geometry (started a build if it changed)
    void ContinueBuild(int tiles);
    void TakeBackgroundBuild();  // waits for it
    void JoinWaitingAgents();
    void Refresh();  // what a query does first
    void PassParameters();
    void PlaceObstacles(float dt);
    void WritePoses(float dt);
    void TurnAgents(float dt);
    void DrawDebug(World& world);

    World* world_ = nullptr;
    std::unique_ptr<Backend> backend_;
    NavMeshInfo info_;
    bool geometryChanged_ = true;
    double gatherMilliseconds_ = 0;
    float crowdSeconds_ = 0;  // game time since the last crowd step
    int handOverIn_ = 0;      // frames until the worker's mesh is taken
};

}  // namespace skid
