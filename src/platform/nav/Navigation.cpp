#include "platform/nav/Navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/DebugDraw.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavBackend.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/physics/RigidBody.h"

#ifndef __EMSCRIPTEN__
// Declared by Detour's header only when the including code keeps assertions; Debian's Detour is
// built with them, the browser build's without.
void dtAssertFailSetCustom(void (*fail)(const char* expression, const char* file, int line));
#endif

namespace skid {

namespace {

// A long hitch (a breakpoint, a loading stall) must not fling agents across the map.
constexpr float kMaxCrowdStep = 0.25f;
constexpr float kTurnSpeedFloor = 0.05f;  // slower than this (m/s) the agent keeps its heading
constexpr float kArrived = 0.05f;         // metres short of its stopping distance that count as there
// Neighbours and walls are gathered this many radii around an agent, and at least this far, so
// that a pedestrian still sees a car coming.
constexpr float kNeighbourRadii = 8;
constexpr float kLeastNeighbourRange = 6;
constexpr unsigned char kAvoidanceDivisions = 5;
constexpr unsigned char kAvoidanceRings = 2;
constexpr unsigned char kAvoidanceDepth = 1;
constexpr float kFirstSampleReach = 4;   // metres: a nearest-point search's first box
constexpr float kSampleGrowth = 4;
constexpr float kFollowed = 0.001f;       // metres a driven body moves before its agent follows it
// An obstacle's crowd velocity is whatever its object's is: no bound the crowd would clip it by.
constexpr float kObstacleGrip = 1e6f;
constexpr float kObstacleTopSpeed = 1e3f;

bool EvenCosts(const NavMeshAgent& a) {
    const auto costs = AreaCosts(a.areaCosts);
    for (int area = 0; area < kNavAreaCount; ++area)
        if ((a.areaMask >> area) & 1 && costs[area] != 1.0f) return false;
    return true;
}

// An obstacle is placed and given its velocity each step: the crowd neither steers it nor keeps
// it off the others, it only shows it to them.
dtCrowdAgentParams ParamsOf(const NavMeshObstacle& o) {
    dtCrowdAgentParams p{};
    p.radius = std::max(o.radius, 0.01f);
    p.height = std::max(o.height, 0.01f);
    p.maxAcceleration = kObstacleGrip;
    p.maxSpeed = kObstacleTopSpeed;
    p.collisionQueryRange = p.radius;
    p.pathOptimizationRange = 0;
    p.separationWeight = 0;
    p.updateFlags = 0;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, int filter) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = std::max(p.radius * kNeighbourRadii, kLeastNeighbourRange);
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_TOPO;
    // Straightening by line of sight ignores area costs: it would cut across a dear area.
    if (EvenCosts(a)) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = static_cast<unsigned char>(filter);
    return p;
}

bool EndInSight(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.ncorners > 0 &&
           (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
}

// An agent with a stopping distance brakes in time to halt that far short of its destination.
float SpeedFor(const NavMeshAgent& a, const dtCrowdAgent& ag) {
    if (a.stoppingDistance <= 0 || !EndInSight(ag)) return a.speed;
    const float left = std::max(CornerDistance(ag) - a.stoppingDistance, 0.0f);
    return std::min(a.speed, std::sqrt(2 * std::max(a.acceleration, 0.0f) * left));
}

// The way an agent faces until the next crowd step: along its velocity, unless it all but stands.
void Head(NavMeshAgent& a, Vector3 velocity) {
    velocity.y = 0;
    a.heads_ = velocity.Length() >= kTurnSpeedFloor;
    if (a.heads_) a.heading_ = Quaternion::LookRotation(velocity);
    a.faced_ = false;
}

// Turns toward `to` by at most the agent's angular speed; true once facing it.
bool Turn(Node& node, Quaternion to, float degreesPerSecond, float dt) {
    const Quaternion from = node.rotation();
    const float angle = Angle(from, to);
    const float step = degreesPerSecond * dt;
    node.SetRotation(angle <= step ? to : Quaternion::Slerp(from, to, step / angle));
    return angle <= step;
}

}  // namespace

// ---------------------------------------------------------------- backend

void Navigation::Backend::Use(dtNavMesh* newMesh, std::uint64_t newHash, const NavMeshInfo& newInfo, int maxAgents,
                              float maxAgentRadius) {
    // Agents under way ask for their destination again on the new mesh once they join it.
    for (NavMeshAgent* a : agents)
        if (a->crowdIndex_ >= 0 && a->hasPath()) a->wantsDestination_ = true;
    const Kept aside{mesh, hash, info};
    mesh = nullptr;  // kept aside, not freed
    Free();
    if (aside.mesh) {
        kept.push_back(aside);
        if (kept.size() > kMostKept) {
            dtFreeNavMesh(kept.front().mesh);
            kept.erase(kept.begin());
        }
    }
    mesh = newMesh;
    hash = newHash;
    info = newInfo;
    query = dtAllocNavMeshQuery();
    query->init(mesh, 4096);
    crowd = dtAllocCrowd();
    crowd->init(std::max(maxAgents, 1), std::max(maxAgentRadius, 0.1f), mesh);
    // Few velocity samples, refined once: street traffic needs no finer steering, and the
    // sampling is most of a crowd step.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = kAvoidanceDivisions;
    avoid.adaptiveRings = kAvoidanceRings;
    avoid.adaptiveDepth = kAvoidanceDepth;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    filters.assign(1, {kNavAllAreas, {}});
    crowd->getEditableFilter(0)->setIncludeFlags(IncludeFlags(kNavAllAreas));
    bottom = std::numeric_limits<float>::infinity();
    top = -bottom;
    const dtNavMesh& tiles = *mesh;
    for (int t = 0; t < tiles.getMaxTiles(); ++t)
        if (const dtMeshTile* tile = tiles.getTile(t); tile && tile->header) {
            bottom = std::min(bottom, tile->header->bmin[1]);
            top = std::max(top, tile->header->bmax[1]);
        }
}

void Navigation::Backend::Free() {
    for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
    for (NavMeshObstacle* o : obstacles) o->crowdIndex_ = -1;
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    hash = 0;
    filters.clear();
    triangulation = {};
    triangulated = false;
}

dtNavMesh* Navigation::Backend::TakeKept(std::uint64_t wanted, NavMeshInfo& keptInfo) {
    const auto k = std::find_if(kept.begin(), kept.end(), [wanted](const Kept& m) { return m.hash == wanted; });
    if (k == kept.end()) return nullptr;
    dtNavMesh* found = k->mesh;
    keptInfo = k->info;
    kept.erase(k);
    return found;
}

int Navigation::Backend::FilterFor(int areaMask, const std::vector<float>& areaCosts) {
    const Filter wanted{IncludeFlags(areaMask), AreaCosts(areaCosts)};
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (filters[i] == wanted) return static_cast<int>(i);
    if (filters.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
    filters.push_back(wanted);
    dtQueryFilter& filter = *crowd->getEditableFilter(static_cast<int>(filters.size() - 1));
    filter.setIncludeFlags(static_cast<unsigned short>(wanted.flags));
    for (int area = 0; area < kNavAreaCount; ++area) filter.setAreaCost(area + 1, wanted.costs[area]);
    return static_cast<int>(filters.size() - 1);
}

dtPolyRef Navigation::Backend::NearestPoly(Vector3 point, int filter, Vector3& nearest) {
    dtPolyRef ref = 0;
    float at[3];
    if (dtStatusFailed(query->findNearestPoly(ToDt(point), crowd->getQueryHalfExtents(),
                                              crowd->getFilter(filter), &ref, at)))
        return 0;
    if (ref) nearest = FromDt(at);
    return ref;
}

void Navigation::Backend::Triangulate() {
    triangulation = {};
    triangulated = true;
    const dtNavMesh& m = *mesh;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            for (int j = 0; j < detail.triCount; ++j) {
                const unsigned char* tri = &tile->detailTris[(detail.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
                    triangulation.indices.push_back(static_cast<int>(triangulation.vertices.size()));
                    const Vector3 at = FromDt(v);
                    triangulation.vertices.push_back(at);
                    Vector3& lo = triangulation.minPoint;
                    Vector3& hi = triangulation.maxPoint;
                    lo = {std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z)};
                    hi = {std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z)};
                }
                triangulation.areas.push_back(poly.getArea() - 1);
            }
        }
    }
}

// ---------------------------------------------------------------- service

// Detour's corridor refuses a path that fills it to its last place, though such a path fits: the
// crowd makes one for a destination far beyond its search, and the refusal aborted the game. Any
// other assertion stops the game as Detour's own would.
namespace {
[[maybe_unused]] void OnDetourAssertion(const char* expression, const char* file, int line) {
    if (std::strcmp(expression, "npath < m_maxPath") == 0 && std::strstr(file, "DetourPathCorridor")) return;
    std::fprintf(stderr, "%s:%d: Detour assertion failed: %s\n", file, line, expression);
    std::abort();
}
}  // namespace

Navigation::Navigation() : backend_(std::make_unique<Backend>()) {
#ifndef __EMSCRIPTEN__
    dtAssertFailSetCustom(OnDetourAssertion);
#endif
}

Navigation::~Navigation() = default;

void Navigation::Attach(World& world) {
    world_ = &world;
    world.Provide<Navigation>(*this);
    world.AddSystem(*this);
}

void Navigation::Detach(World& world) {
    world.RemoveSystem(*this);
    if (world_ == &world) world_ = nullptr;
}

bool Navigation::StartBuildIfChanged() {
    if (!geometryChanged_ || !world_) return false;
    geometryChanged_ = false;
    Backend& b = *backend_;
    const auto started = std::chrono::steady_clock::now();
    const NavMeshSettings* scene = world_->FindObjectOfType<NavMeshSettings>();
    const NavBuildSettings settings = scene && scene->enabled() ? NavBuildSettings(*scene) : NavBuildSettings{};
    NavGeometry geometry = GatherNavGeometry(*world_, settings);
    const std::uint64_t hash = geometry.Hash(settings);
    gatherMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (b.building ? b.building->hash() == hash
                   : b.background ? b.background->hash() == hash : b.mesh && b.hash == hash)
        return true;
    b.building.reset();
    b.background.reset();
    // Ground that was here before and went (a scene left and entered again) takes its mesh back.
    NavMeshInfo keptInfo;
    if (dtNavMesh* mesh = b.TakeKept(hash, keptInfo)) {
        b.Use(mesh, hash, keptInfo, maxAgents, maxAgentRadius);
        keptInfo.builds = info_.builds;
        info_ = keptInfo;
        return true;
    }
    auto build = std::make_unique<NavMeshBuild>(std::move(geometry), settings, hash);
    if (backgroundHandOverFrames > 0) {
        handOverIn_ = backgroundHandOverFrames + build->gridTiles() / kGridTilesPerHandOverFrame;
        b.background = std::make_unique<NavBackgroundBuild>(std::move(build), NavMeshStore(storeFolder));
    } else {
        b.building = std::move(build);
    }
    return true;
}

void Navigation::TakeBackgroundBuild() {
    Backend& b = *backend_;
    NavBackgroundBuild& job = *b.background;
    dtNavMesh* mesh = job.Take();
    NavMeshInfo made;
    made.builds = info_.builds + 1;
    made.tiles = job.stats().tiles;
    made.polygons = job.stats().polygons;
    made.buildMilliseconds = gatherMilliseconds_ + job.stats().milliseconds;
    made.gatherMilliseconds = gatherMilliseconds_;
    made.fromStore = job.fromStore();
    const std::uint64_t hash = job.hash();
    b.background.reset();
    if (!mesh) return;  // only a build called off has none
    b.Use(mesh, hash, made, maxAgents, maxAgentRadius);
    info_ = made;
}

void Navigation::ContinueBuild(int tiles) {
    Backend& b = *backend_;
    if (!b.building || !b.building->Step(tiles)) return;
    NavMeshInfo built;
    built.builds = info_.builds + 1;
    built.tiles = b.building->stats().tiles;
    built.polygons = b.building->stats().polygons;
    built.buildMilliseconds = gatherMilliseconds_ + b.building->stats().milliseconds;
    built.gatherMilliseconds = gatherMilliseconds_;
    b.Use(b.building->Take(), b.building->hash(), built, maxAgents, maxAgentRadius);
    info_ = built;
    b.building.reset();
}

void Navigation::JoinWaitingAgents() {
    Backend& b = *backend_;
    if (!b.crowd) return;
    for (NavMeshObstacle* o : b.obstacles) {
        if (o->crowdIndex_ >= 0) continue;
        const dtCrowdAgentParams params = ParamsOf(*o);
        o->crowdIndex_ = b.crowd->addAgent(ToDt(o->position()), &params);
    }
    for (NavMeshAgent* a : b.agents) {
        if (a->crowdIndex_ >= 0) continue;
        const dtCrowdAgentParams params = ParamsOf(*a, b.FilterFor(a->areaMask, a->areaCosts));
        a->crowdIndex_ = b.crowd->addAgent(ToDt(a->node().position()), &params);
        a->heads_ = false;
        if (a->crowdIndex_ >= 0 && a->wantsDestination_) {
            a->wantsDestination_ = false;
            a->SetDestination(a->destination());
        }
    }
}

void Navigation::BuildIfChanged() {
    StartBuildIfChanged();
    if (backend_->background) TakeBackgroundBuild();
    ContinueBuild(0);
    JoinWaitingAgents();
}

bool Navigation::building() const { return backend_->building || backend_->background; }

void Navigation::Refresh() {
    if (!buildsOnDemand()) JoinWaitingAgents();
    else BuildIfChanged();
}

void Navigation::AddAgent(NavMeshAgent& agent) {
    agent.crowdIndex_ = -1;
    agent.heads_ = false;
    backend_->agents.push_back(&agent);
}

void Navigation::RemoveAgent(NavMeshAgent& agent) {
    Backend& b = *backend_;
    if (agent.crowdIndex_ >= 0 && b.crowd) b.crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    std::erase(b.agents, &agent);
}

void Navigation::AddObstacle(NavMeshObstacle& obstacle) {
    obstacle.crowdIndex_ = -1;
    backend_->obstacles.push_back(&obstacle);
}

void Navigation::RemoveObstacle(NavMeshObstacle& obstacle) {
    Backend& b = *backend_;
    if (obstacle.crowdIndex_ >= 0 && b.crowd) b.crowd->removeAgent(obstacle.crowdIndex_);
    obstacle.crowdIndex_ = -1;
    std::erase(b.obstacles, &obstacle);
}

// One crowd step in phases: the agents' fields in, DetourCrowd's update (paths, steering,
// avoidance, integration), the agents' poses out.
// The frame that gathers the geometry cuts no tile: that is mostly a scene's first frame (a
// reload's too, bringing the same ground), which has the scene's own start to carry.
void Navigation::AdvanceBuild() {
    if (backgroundHandOverFrames > 0) {
        if (!StartBuildIfChanged() && backend_->background && --handOverIn_ <= 0) TakeBackgroundBuild();
    } else if (buildTilesPerFrame > 0 && !StartBuildIfChanged()) {
        ContinueBuild(buildTilesPerFrame);
    }
}

void Navigation::EndFrame(World& world) {
    if (world.time().deltaTime <= 0) AdvanceBuild();
}

void Navigation::Simulate(World& world, double gameSeconds) {
    Backend& b = *backend_;
    AdvanceBuild();
    Refresh();
    const float frame = std::min(static_cast<float>(gameSeconds), kMaxCrowdStep);
    if (b.crowd && frame > 0) {
        crowdSeconds_ += frame;
        if (crowdSeconds_ >= crowdPeriod) {
            const float dt = std::min(crowdSeconds_, kMaxCrowdStep);
            crowdSeconds_ = 0;
            PassParameters();
            PlaceObstacles(dt);
            b.crowd->update(dt, nullptr);
            WritePoses(dt);
        }
        TurnAgents(frame);
    }
    const NavMeshSettings* scene = world.FindObjectOfType<NavMeshSettings>();
    if (debugDraw || (scene && scene->drawDebug)) DrawDebug(world);
}

// A driven body may have been pushed since the last frame: the agent goes on from where it is,
// kept to the mesh.
void Navigation::Backend::FollowBody(NavMeshAgent& a) {
    const RigidBody* body = a.drivenBody();
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    if (!body || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    const Vector3 at = body->position();
    if (dtVdist2DSqr(ag->npos, ToDt(at)) < kFollowed * kFollowed) return;
    ag->corridor.movePosition(ToDt(at), query, crowd->getFilter(ag->params.queryFilterType));
    dtVcopy(ag->npos, ag->corridor.getPos());
}

// Teleported to where its object is. The crowd's agents meet it there through the crowd's
// proximity grid whatever its state, so it is kept out of the crowd's own walk (walls round it,
// neighbours, corners, steering, its corridor's move), none of which an obstacle uses.
void Navigation::Backend::Place(NavMeshObstacle& o, float dt) {
    dtCrowdAgent* ag = crowd->getEditableAgent(o.crowdIndex_);
    const Vector3 at = o.position();
    const Vector3 velocity = o.TakeVelocity(dt);
    Vector3 nearest = at;
    o.onMesh_ = NearestPoly(at, 0, nearest) != 0;
    ag->partial = false;
    ag->ncorners = 0;
    ag->nneis = 0;
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    dtVcopy(ag->npos, ToDt(at));
    dtVcopy(ag->vel, ToDt(velocity));
    dtVcopy(ag->dvel, ToDt(velocity));
    ag->desiredSpeed = velocity.Length();
    crowd->requestMoveVelocity(o.crowdIndex_, ToDt(velocity));
}

void Navigation::PlaceObstacles(float dt) {
    Backend& b = *backend_;
    for (NavMeshObstacle* o : b.obstacles)
        if (o->crowdIndex_ >= 0) b.Place(*o, dt);
}

void Navigation::PassParameters() {
    Backend& b = *backend_;
    for (NavMeshAgent* a : b.agents) {
        if (a->crowdIndex_ < 0) continue;
        b.FollowBody(*a);
        dtCrowdAgentParams params = ParamsOf(*a, b.FilterFor(a->areaMask, a->areaCosts));
        params.maxSpeed = SpeedFor(*a, *b.crowd->getAgent(a->crowdIndex_));
        b.crowd->updateAgentParameters(a->crowdIndex_, &params);
    }
}

void Navigation::WritePoses(float dt) {
    Backend& b = *backend_;
    for (NavMeshAgent* a : b.agents) {
        if (a->crowdIndex_ < 0) {
            a->DriveBody({});  // held where it stands until it joins
            continue;
        }
        const dtCrowdAgent& ag = *b.crowd->getAgent(a->crowdIndex_);
        Head(*a, FromDt(ag.vel));
        if (const RigidBody* body = a->drivenBody()) a->DriveBody((FromDt(ag.npos) - body->position()) / dt);
        else if (a->updatePosition) a->node().SetPosition(FromDt(ag.npos));
        else a->DriveBody({});
        if (a->stoppingDistance > 0 && EndInSight(ag) && CornerDistance(ag) <= a->stoppingDistance + kArrived)
            b.crowd->resetMoveTarget(a->crowdIndex_);
    }
}

void Navigation::TurnAgents(float dt) {
    for (NavMeshAgent* a : backend_->agents) {
        if (a->crowdIndex_ < 0 || !a->updateRotation || !a->heads_) continue;
        Node& node = a->node();
        if (a->faced_ && node.rotation() == a->facedRotation_) continue;
        a->faced_ = Turn(node, a->heading_, a->angularSpeed, dt);
        if (a->faced_) a->facedRotation_ = node.rotation();
    }
}

bool Navigation::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    hit.position = source;
    Refresh();
    Backend& b = *backend_;
    if (!b.query || !(maxDistance >= 0)) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(IncludeFlags(areaMask));
    dtPolyRef ref = 0;
    float nearest[3];
    float distance = 0;
    // Detour weighs every polygon in the box, and a spawner's box is most of the city. So the box
    // keeps the whole reach up and down but starts a few metres wide and widens. A polygon left
    // outside lies farther across than the box's half-width, and no nearer up or down than the
    // mesh's height band: a point found nearer than both together is what the whole box gives.
    const float above = std::max({source.y - b.top, b.bottom - source.y, 0.0f});
    for (float reach = std::min(kFirstSampleReach, maxDistance);; reach = std::min(reach * kSampleGrowth, maxDistance)) {
        const float extents[3] = {reach, maxDistance, reach};
        if (dtStatusFailed(b.query->findNearestPoly(ToDt(source), extents, &filter, &ref, nearest))) return false;
        if (ref) {
            distance = Distance(source, FromDt(nearest));
            if (distance * distance <= reach * reach + above * above) break;
        }
        if (reach >= maxDistance) break;
    }
    if (!ref || distance > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    b.mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit.position = FromDt(nearest);
    hit.distance = distance;
    hit.area = poly->getArea() - 1;
    hit.hit = true;
    return true;
}

bool Navigation::NearObstacle(Vector3 point, float reach) const {
    for (const NavMeshObstacle* o : backend_->obstacles) {
        Vector3 apart = o->position() - point;
        apart.y = 0;
        if (apart.Length() < o->radius + reach) return true;
    }
    return false;
}

const NavMeshTriangulation& Navigation::CalculateTriangulation() {
    BuildIfChanged();
    Backend& b = *backend_;
    if (b.mesh && !b.triangulated) b.Triangulate();
    return b.triangulation;
}

void Navigation::DrawDebug(World& world) {
    DebugDraw* lines = world.TryService<DebugDraw>();
    Backend& b = *backend_;
    if (!lines || !b.mesh) return;
    if (!b.triangulated) b.Triangulate();
    const NavMeshTriangulation& mesh = b.triangulation;
    const Color road{0.2f, 0.6f, 1.0f, 0.6f}, other{0.3f, 1.0f, 0.4f, 0.6f}, path{1.0f, 0.8f, 0.1f, 1.0f};
    const Vector3 lift{0, 0.05f, 0};
    for (std::size_t t = 0; t < mesh.areas.size(); ++t) {
        const Color c = mesh.areas[t] == 0 ? road : other;
        for (int k = 0; k < 3; ++k)
            lines->DrawLine(mesh.vertices[mesh.indices[3 * t + k]] + lift,
                            mesh.vertices[mesh.indices[3 * t + (k + 1) % 3]] + lift, c);
    }
    for (NavMeshAgent* a : backend_->agents) {
        const std::vector<Vector3> corners = a->PathCorners();
        for (std::size_t i = 1; i < corners.size(); ++i) lines->DrawLine(corners[i - 1] + lift, corners[i] + lift, path);
    }
}

}  // namespace skid
