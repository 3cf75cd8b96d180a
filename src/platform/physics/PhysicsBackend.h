#pragma once
// Bullet's side of the physics service. Included by this folder's sources only.

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Contact.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"

namespace skid {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Where a static collider is filed: the static colliders of one square of the ground that share
// a surface make one Bullet object, so that Bullet's per-object loops walk a few dozen cells
// instead of a city's every kerb and lamp post.
struct StaticCell {
    int x = 0, z = 0;
    float friction = 0, bounciness = 0;
    auto operator<=>(const StaticCell&) const = default;
};

// One Bullet object: a RigidBody's compound of colliders, one static collider, or the compound
// of a static cell's colliders.
struct PhysicsBody {
    RigidBody* rigid = nullptr;  // null when static
    SceneObject* carrier = nullptr;  // the body's object, or the lone static collider's; null for a cell
    std::vector<Collider*> colliders;  // index = compound child index
    bool cell = false;
    StaticCell where;  // when `cell`

    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<int> meshIndices;
    std::vector<btVector3> meshVertices;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when `rigid` is set
    btRigidBody* rb = nullptr;
    btVector3 com{0, 0, 0};  // centre of mass in the object's frame, as built
    btScalar sweepDistance = 0;  // a step longer than this is swept against tunnelling
    bool dirty = true;
    bool built = false;
    bool weightless = false;  // gravity left out while driven

    btTransform previous = btTransform::getIdentity();  // centre-of-mass frame one step ago
    btTransform current = btTransform::getIdentity();   // and after the last step
    Vector3 writtenPosition;   // node pose as last written, to tell game moves apart
    Quaternion writtenRotation;
    bool written = false;
    btVector3 stepVelocity{0, 0, 0};  // before the running step: contact speeds are impact speeds
    btVector3 stepAngularVelocity{0, 0, 0};
    btVector3 stepCenter{0, 0, 0};

    Collider* ColliderAt(int child) const {
        if (child >= 0 && child < static_cast<int>(colliders.size())) return colliders[child];
        return colliders.empty() ? nullptr : colliders.front();
    }
    btVector3 StepPointVelocity(const btVector3& p) const {
        return stepVelocity + stepAngularVelocity.cross(p - stepCenter);
    }
};

// Our bodies never ask Bullet for continuous collision (Sweep stops a compound that would tunnel),
// so the predictive-contact pass, which integrates every moving body once more only to find no
// body that asked, is left out of the step.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

class Physics::Backend {
public:
    Backend();
    ~Backend();

    // Builds what joined or changed since the last call.
    void Flush();
    void Rebuild(PhysicsBody& body);
    void RebuildCell(PhysicsBody& body);
    void Destroy(PhysicsBody* body);
    PhysicsBody* Nearest(const Collider& collider) const;  // the enabled body a collider belongs to
    PhysicsBody* Adopt(RigidBody& rigid);
    void Home(Collider& collider);
    PhysicsBody* StaticHome(const Collider& collider);
    void Detach(Collider& collider);
    void CountWheels();

    btTransform ObjectPose(const SceneObject& object) const;  // node pose, unscaled
    btTransform CenterFrame(const PhysicsBody& body) const;   // where the node puts the centre of mass

    void BeforeStep(float dt);
    void AirDrag(PhysicsBody& body, float dt);
    void DriveBody(PhysicsBody& body, float dt);
    void AfterStep();
    void Sweep(PhysicsBody& body);
    void CollectContacts();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::map<StaticCell, PhysicsBody*> cells;
    // The bodies with a Bullet rigid body, in the order of `bodies`: the per-step loops skip the
    // city's thousands of static records.
    const std::vector<PhysicsBody*>& Moving();
    std::vector<PhysicsBody*> moving;
    bool movingStale = true;
    std::vector<RigidBody*> pendingBodies;
    std::vector<Collider*> pendingColliders;
    std::vector<WheelCollider*> wheels;
    bool wheelsChanged = false;
    bool anyDirty = false;
    Vector3 gravity{0, -9.81f, 0};  // as last given to the bodies

    // A side of a contact: a body, or a static collider (a cell's colliders are each their own).
    using Pair = std::pair<const void*, const void*>;
    std::vector<Pair> touching;  // pairs in contact after the last step, sorted
    void Forget(const void* party);
    std::vector<Pair> scratch;
    struct Report {
        Ref<SceneObject> target;
        Contact contact;
        Ref<Component> other;
        Ref<SceneObject> otherObject;
    };
    std::vector<Report> reports;  // contacts begun in this frame's steps, not yet delivered
    btAlignedObjectArray<const btDbvtNode*> rayStack;  // a ray's walk through a static cell's tree
};

}  // namespace skid
