#pragma once
// The physics service: rigid bodies, colliders and ray-cast wheels, stepped at a fixed rate
// paid from scaled frame time; ray and sphere queries; contact-begin reports.
//
//   Physics physics;
//   physics.Attach(world);             // provided as a service and joined to the frame
//   RaycastHit hit;
//   if (physics.Raycast(origin, -up, 100, hit)) Log::Info(hit.object->tag());
//
// Bodies and colliders join when their components are enabled and leave when disabled.
// A body's node pose at that moment places it; afterwards the physics writes the node.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/WorldSystem.h"

namespace skid {

class Collider;
class RigidBody;
class SceneObject;
class WheelCollider;
class World;

constexpr int kIgnoreRaycastLayer = 2;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// What a ray or overlap query sees unless told otherwise: every layer but "Ignore Raycast".
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;             // world units from the ray's origin
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the collider's object: its name and tag
};

class Physics : public WorldSystem {
public:
    float fixedTimeStep = 0.02f;       // game seconds per step [Limit: > 0]
    int maxStepsPerFrame = 8;          // steps one frame may pay for; older time is dropped [Limit: >= 1]
    Vector3 gravity{0, -9.81f, 0};     // world units per second squared

    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Provides this service to the world and joins its frame; Detach leaves the frame.
    // The service outlives the world's physics components.
    void Attach(World& world);
    void Detach(World& world);

    // Runs the fixed steps that `gameSeconds` pays for, then reports the contacts that began.
    void Simulate(World& world, double gameSeconds) override;
    // One fixed step at once, with its contact reports (tests and benchmarks).
    void Step(World& world);

    // First hit along the ray within maxDistance; false when nothing is hit.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask = kDefaultRaycastLayers);
    // The same, passing through the colliders of `ignored` (a wheel's own car).
    bool RaycastIgnoring(const RigidBody* ignored, Vector3 origin, Vector3 direction, float maxDistance,
                         RaycastHit& hit, std::uint32_t layerMask = kDefaultRaycastLayers);
    // A sphere of `radius` swept from `origin` along `direction`: the first collider it meets
    // within maxDistance, passing through the colliders of `ignored`; distance is how far the
    // sphere's centre got.
    bool SphereCastIgnoring(const RigidBody* ignored, Vector3 origin, float radius, Vector3 direction,
                            float maxDistance, RaycastHit& hit, std::uint32_t layerMask = kDefaultRaycastLayers);
    // Every collider that touches the sphere, each once.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers);

    // Share of the next fixed step already paid for, 0..1: where interpolated poses stand.
    float stepFraction() const;
    std::int64_t stepCount() const { return stepCount_; }
    std::int64_t rayCount() const { return rayCount_; }  // rays cast since the start

    // --- used by the physics components
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    // A body or collider changed its make-up (shape, mass, flags); rebuilt before the next use.
    void MarkChanged(RigidBody& body);
    void MarkChanged(Collider& collider);

    class Backend;  // Bullet's side; lives in this folder's sources only
    Backend& backend() { return *backend_; }

private:
    void RunStep(World& world);
    void WritePoses();
    void DeliverContacts(World& world);

    std::unique_ptr<Backend> backend_;
    double paid_ = 0;  // game seconds received but not yet stepped
    std::int64_t stepCount_ = 0;
    std::int64_t rayCount_ = 0;
};

}  // namespace skid
