/*
 * Runs Bullet for the scene: bodies and colliders that join or change are only queued or marked,
 * and Flush turns them into Bullet objects before the next step or query. Simulate pays frame time
 * into fixed steps; a step places bodies, applies drag and drive, runs the wheels, lets Bullet
 * solve, then sweeps fast bodies and gathers new contacts. Afterwards poses go to the scene nodes
 * and contact reports to the objects. The backend's records tie it together: Bullet objects point
 * to them, colliders and rigid bodies point to them, and they must be unlinked before they are
 * freed.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

namespace skid {

namespace {

// Smallest half extent or radius handed to Bullet, one millimetre, so a box with a zero side or a
// sphere of radius zero still gets a solid shape.
constexpr float kMinExtent = 1e-3f;
// Every collision group but the static one; DriveBody files a body with this mask while it is
// driven.
constexpr int kDrivenMeets = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr btScalar kTouching = 0.001f;
constexpr btScalar kAlreadyTouching = 1e-3f;  // share of a step's sweep within which a hit was there at its start
constexpr float kStaticCell = 64;  // metres a side of a static cell; a larger collider stands alone
constexpr btScalar kFarthestCell = 1e6f;  // cells counted from the origin, at most  // a pair begins touching within this distance; stays while Bullet keeps points

// Bullet keeps (1 - d)^t of the speed after t seconds; drag is a rate per second.
btScalar Damping(float perSecond) { return btScalar(1) - std::exp(-std::max(perSecond, 0.0f)); }

std::unique_ptr<btCollisionShape> MakeConvex(const ColliderShape& s) {
    switch (s.kind) {
    case ShapeKind::Box:
        return std::make_unique<btBoxShape>(btVector3(std::max(std::fabs(s.size.x) * 0.5f, kMinExtent),
                                                      std::max(std::fabs(s.size.y) * 0.5f, kMinExtent),
                                                      std::max(std::fabs(s.size.z) * 0.5f, kMinExtent)));
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ShapeKind::Capsule: {
        float r = std::max(s.radius, kMinExtent);
        float straight = std::max(s.height - 2 * r, 0.0f);
        if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
        if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
        return std::make_unique<btCapsuleShape>(r, straight);
    }
    case ShapeKind::Mesh:
        break;
    }
    return nullptr;
}

// The & 31 keeps the shift inside the 32 bits of the mask, where a longer one would be undefined;
// layer 3 passes when bit 3 of the mask is set.
bool InMask(const Collider& c, std::uint32_t mask) { return (mask >> (c.object().layer() & 31)) & 1u; }

btTransform Offset(const btVector3& v) { return btTransform(btQuaternion::getIdentity(), v); }

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Across the widest way of a shape, for filing it in a static cell.
float Span(const ColliderShape& s) {
    switch (s.kind) {
    case ShapeKind::Box:
        return std::max({std::fabs(s.size.x), std::fabs(s.size.y), std::fabs(s.size.z)});
    case ShapeKind::Sphere:
        return 2 * s.radius;
    case ShapeKind::Capsule:
        return std::max(s.height, 2 * s.radius);
    case ShapeKind::Mesh:
        break;
    }
    return std::numeric_limits<float>::infinity();
}

// A side of a contact, and who hears it: a body as a whole, a static collider by itself.
const void* Party(const PhysicsBody& body, const Collider& child) {
    return body.rigid ? static_cast<const void*>(&body) : &child;
}
SceneObject* Hearer(const PhysicsBody& body, Collider& child) { return body.rigid ? body.carrier : &child.object(); }

// Where a ray enters a box, in the box's own frame: the slab test, exact to the float
// precision of the local coordinates whatever the box's size. A ray that starts inside
// touches at once, through the face nearest its start.
bool RayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = 0, exit = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces can't be divided by d: it either runs between them,
        // and the axis sets no limit, or misses the box altogether.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(from[i]) > half[i]) return false;
            continue;
        }
        const btScalar in = (-std::copysign(half[i], d[i]) - from[i]) / d[i];
        const btScalar out = (std::copysign(half[i], d[i]) - from[i]) / d[i];
        // Strictly greater, so a start inside the box or exactly on a face leaves axis at -1 and
        // the normal is chosen by nearness below.
        if (in > enter) enter = in, axis = i, sign = d[i] > 0 ? -1 : 1;
        exit = std::min(exit, out);
        if (enter > exit) return false;
    }
    normal.setZero();
    if (axis >= 0) {
        normal[axis] = sign;
    } else {
        // The room left to the face on each axis; the axis with the least of it gives the normal,
        // pointing out on the side the start lies on.
        const btVector3 room = half - from.absolute();
        const int nearest = room.minAxis();
        normal[nearest] = from[nearest] < 0 ? -1 : 1;
    }
    fraction = enter;
    return true;
}

// Where a ray enters a sphere about the origin; from inside, at once along the way out.
bool RaySphere(const btVector3& from, const btVector3& to, btScalar radius, btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    const btScalar a = d.length2(), b = from.dot(d), c = from.length2() - radius * radius;
    if (c <= 0) {
        fraction = 0;
        // A start at the very centre has no way out to take a normal from, so the normal faces
        // back along the ray.
        normal = from.fuzzyZero() ? -d.normalized() : from.normalized();
        return true;
    }
    const btScalar disc = b * b - a * c;
    // A ray of no length, one heading away from the centre (b >= 0), or one whose line passes the
    // sphere by.
    if (a <= 0 || b >= 0 || disc < 0) return false;
    fraction = c / (-b + std::sqrt(disc));  // the nearer root, free of cancellation
    if (fraction > 1) return false;
    normal = (from + d * fraction).normalized();
    return true;
}

// The nearest hit in the world that passes the layer mask, skipping one body. Boxes and spheres
// are met exactly; Bullet's convex ray against them errs by an amount that grows with the shape,
// centimetres on a city's ground, which a wheel's suspension reads as bumps. Other shapes go
// through Bullet's own ray test.
// What a ray walk through a box tree needs: the inverse direction, its signs and the length.
struct RayWalk {
    btVector3 inverse;
    unsigned int signs[3];
    btScalar length;

    RayWalk(const btVector3& from, const btVector3& to) {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge finite number, since an infinity multiplied by zero in
            // the box test would be NaN and spoil the comparisons.
            inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            signs[i] = inverse[i] < 0;
        }
        // The direction has unit length, so this is the ray's length in metres, the unit in which
        // the tree walk limits itself; the hits themselves are kept as fractions of the ray.
        length = dir.dot(to - from);
    }
};

// The broadphase calls process for the objects whose boxes the ray crosses, in no order of
// distance. `fraction` starts at 1, the ray's end, and Take lowers it as nearer shapes are found,
// so what is left after the walk is the nearest hit.
struct FirstHit : btBroadphaseRayCallback {
    const PhysicsBody* ignored = nullptr;
    std::uint32_t mask = kDefaultRaycastLayers;
    btVector3 from, to;
    btScalar fraction = 1;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0};
    btAlignedObjectArray<const btDbvtNode*>* stack;  // kept between rays: a walk allocates nothing

    FirstHit(const btVector3& rayFrom, const btVector3& rayTo, btAlignedObjectArray<const btDbvtNode*>& walkStack)
        : from(rayFrom), to(rayTo), stack(&walkStack) {
        const RayWalk walk(from, to);
        m_rayDirectionInverse = walk.inverse;
        for (int i = 0; i < 3; ++i) m_signs[i] = walk.signs[i];
        m_lambda_max = walk.length;
    }
    bool hasHit() const { return collider != nullptr; }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* body = static_cast<const PhysicsBody*>(object->getUserPointer());
        // An object without a record has no collider to report. With nothing to ignore, `ignored`
        // is null and this skips no real body. Returning true keeps the walk going.
        if (!body || body == ignored) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            // Only static cells are walked by tree; the compound of a moving body is tested child
            // by child below.
            if (body->cell && compound->getDynamicAabbTree()) return Cell(*body, object, *compound, pose);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Shape(body->ColliderAt(i), object, compound->getChildShape(i), pose * compound->getChildTransform(i));
        } else {
            Shape(body->ColliderAt(0), object, shape, pose);
        }
        return true;
    }

    // A static cell holds hundreds of colliders: only those whose boxes the ray crosses.
    bool Cell(const PhysicsBody& body, btCollisionObject* object, const btCompoundShape& compound, const btTransform& pose) {
        struct Leaves : btDbvt::ICollide {
            FirstHit* ray;
            const PhysicsBody* body;
            btCollisionObject* object;
            const btCompoundShape* compound;
            const btTransform* pose;
            void Process(const btDbvtNode* leaf) override {
                // The tree's leaves carry the index of the compound's child, which is also the
                // collider's index in the record.
                const int i = leaf->dataAsInt;
                ray->Shape(body->ColliderAt(i), object, compound->getChildShape(i), *pose * compound->getChildTransform(i));
            }
        } leaves;
        leaves.ray = this;
        leaves.body = &body;
        leaves.object = object;
        leaves.compound = &compound;
        leaves.pose = &pose;
        const btTransform toLocal = pose.inverse();
        // The tree holds its boxes in the compound's frame, so the ray is taken there for the
        // walk. Shape is still given the world pose of the child and uses the world ray, so
        // fractions found in different objects compare directly.
        const btVector3 a = toLocal * from, b = toLocal * to;
        RayWalk walk(a, b);
        const btDbvt& tree = *compound.getDynamicAabbTree();
        tree.rayTestInternal(tree.m_root, a, b, walk.inverse, walk.signs, walk.length, btVector3(0, 0, 0),
                             btVector3(0, 0, 0), *stack, leaves);
        return true;
    }

    // The ray is brought into the shape's own frame; a rigid transform keeps ratios along it, so
    // the fraction found there holds in the world and only the normal has to be turned back. The
    // layer test comes first, as it is far cheaper than the geometry.
    void Shape(Collider* c, btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose) {
        if (!c || !InMask(*c, mask)) return;
        const btTransform toLocal = pose.inverse();
        const btVector3 a = toLocal * from, b = toLocal * to;
        btScalar f = 1;
        btVector3 n;
        bool met = false;
        // Every ray of every wheel comes here: the shape's type tag, not a run-time cast.
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
            met = RayBox(a, b, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), f, n);
        else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            met = RaySphere(a, b, static_cast<const btSphereShape*>(shape)->getRadius(), f, n);
        else
            return Bullet(object, shape, pose, c);
        if (met && f <= fraction) Take(f, pose.getBasis() * n, c);
    }

    // Capsules and triangle meshes, through Bullet's ray test.
    void Bullet(btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose, Collider* c) {
        struct Nearest : btCollisionWorld::RayResultCallback {
            btVector3 normal{0, 1, 0};
            // Asks Bullet for its GJK convex cast instead of its default simplex one.
            Nearest() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
                m_closestHitFraction = r.m_hitFraction;
                m_collisionObject = r.m_collisionObject;
                normal = normalInWorldSpace ? r.m_hitNormalLocal
                                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                return r.m_hitFraction;
            }
        } nearest;
        // Starting from the nearest hit so far makes Bullet drop anything farther, so whatever it
        // reports may be taken without another comparison.
        nearest.m_closestHitFraction = fraction;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), object, shape, pose, nearest);
        if (nearest.hasHit()) Take(nearest.m_closestHitFraction, nearest.normal, c);
    }

    void Take(btScalar f, const btVector3& n, Collider* c) {
        fraction = f;
        normal = n;
        collider = c;
    }
};

// The first thing a moving shape meets head-on, skipping itself and what it slides along.
struct SweepHit : btCollisionWorld::ClosestConvexResultCallback {
    SweepHit(const btCollisionObject* self, const btVector3& motion)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), motion), self(self), motion(motion) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitCollisionObject == self || !r.m_hitCollisionObject->hasContactResponse()) return 1;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Only surfaces that face the motion count. The margin of 0.01 also lets through surfaces
        // met at less than about 0.6 degrees, along which the body slides rather than hits.
        if (n.dot(motion) >= -0.01f * motion.length()) return 1;
        // What it already touches where the step starts (the ground it slides on) is the
        // solver's to hold: stopped there, a sliding body would hang with its speed intact.
        if (r.m_hitFraction <= kAlreadyTouching) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const btCollisionObject* self;
    btVector3 motion;
};

// The first collider a sphere cast meets, skipping one body and layers outside the mask.
struct SphereHit : btCollisionWorld::ClosestConvexResultCallback {
    SphereHit(const PhysicsBody* ignored, std::uint32_t mask)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), ignored(ignored), mask(mask) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        auto* body = static_cast<const PhysicsBody*>(r.m_hitCollisionObject->getUserPointer());
        if (!body || body == ignored || !r.m_hitCollisionObject->hasContactResponse()) return 1;
        // For a compound Bullet passes the child's index in the triangle field; a single convex
        // shape comes without shape info and is child 0.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = body->ColliderAt(child < 0 ? 0 : child);
        if (!c || !InMask(*c, mask)) return 1;
        // Bullet passes on no hit farther than the nearest accepted so far, so the last collider
        // stored here belongs to the final closest hit.
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const PhysicsBody* ignored;
    std::uint32_t mask;
    Collider* collider = nullptr;
};

// Gathers the colliders a probe shape overlaps. Bullet calls this once per contact point, so one
// collider may come several times and is looked up before it is added.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::uint32_t mask = kDefaultRaycastLayers;
    std::vector<Collider*>* found = nullptr;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet also reports points that are near but still apart; a positive distance is such a
        // gap and no overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the probe is looked for and the child
        // index is read from the other side.
        bool aIsProbe = a->getCollisionObject() == probe;
        const btCollisionObject* other = aIsProbe ? b->getCollisionObject() : a->getCollisionObject();
        auto* body = static_cast<const PhysicsBody*>(other->getUserPointer());
        if (!body) return 0;
        Collider* c = body->ColliderAt(aIsProbe ? indexB : indexA);
        if (c && InMask(*c, mask) && std::find(found->begin(), found->end(), c) == found->end()) found->push_back(c);
        return 0;
    }
};

}  // namespace

// ---------------------------------------------------------------- backend

// Bodies that sleep or never move keep the box they were added with: a city's thousands of static
// colliders cost nothing per step.
Physics::Backend::Backend() {
    world.setGravity(ToBt(gravity));
    world.setForceUpdateAllAabbs(false);
    // Bodies meet a static cell child by child, through its box tree, as they would meet each
    // collider of it alone; Bullet's compound-against-compound pairing drops a child pair's contact
    // points as soon as the two boxes part by a hair, and a rolling ball would keep touching anew.
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                           configuration.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
    // A moving body's box is stretched a half-size ahead of it, so it is re-filed in the broadphase
    // (a walk of the whole static tree) a few times a second instead of at every step.
    broadphase.m_prediction = 1;
}

// Takes the objects out of the Bullet world while both still exist, and clears the links held by
// components that may outlive the backend; with a null link, a collider or body that leaves later
// finds no record to touch.
Physics::Backend::~Backend() {
    for (auto& body : bodies) {
        if (body->built) world.removeCollisionObject(body->object.get());
        for (Collider* c : body->colliders) c->body_ = nullptr;
        if (body->rigid) body->rigid->body_ = nullptr;
    }
}

btTransform Physics::Backend::ObjectPose(const SceneObject& object) const {
    return btTransform(ToBt(object.node().rotation()), ToBt(object.node().position()));
}

// Bullet puts a body's origin at its centre of mass, while the scene node sits at the object's own
// origin. This is the node's pose moved to the centre; Offset(-com) on the right goes back.
btTransform Physics::Backend::CenterFrame(const PhysicsBody& body) const {
    return ObjectPose(*body.carrier) * Offset(ToBt(body.rigid->centerOfMass()));
}

// The search begins at the collider's own object and climbs. Bodies that have joined but have no
// record yet are passed over, which is why Flush adopts new bodies before it homes new colliders.
PhysicsBody* Physics::Backend::Nearest(const Collider& collider) const {
    for (const SceneObject* o = &collider.object(); o; o = o->parent())
        if (RigidBody* r = o->GetComponent<RigidBody>(); r && r->body_) return r->body_;
    return nullptr;
}

// Called before every step and query, so it returns at once when nothing changed. Bodies come
// first so colliders can find them, then homes, then one rebuild per dirty record however many of
// its colliders changed, and wheels last, because rebuilding asks for a recount of them.
void Physics::Backend::Flush() {
    if (pendingBodies.empty() && pendingColliders.empty() && !anyDirty && !wheelsChanged) return;
    std::vector<RigidBody*> newBodies;
    newBodies.swap(pendingBodies);
    for (RigidBody* r : newBodies)
        if (!r->body_) Adopt(*r);
    std::vector<Collider*> newColliders;
    newColliders.swap(pendingColliders);
    for (Collider* c : newColliders)
        if (!c->body_) Home(*c);
    if (anyDirty) {
        anyDirty = false;
        for (auto& body : bodies)
            if (body->dirty) Rebuild(*body);
    }
    if (wheelsChanged) CountWheels();
}

// A new body takes over the colliders below it that were static or belonged to a body further up.
PhysicsBody* Physics::Backend::Adopt(RigidBody& rigid) {
    auto record = std::make_unique<PhysicsBody>();
    PhysicsBody* body = record.get();
    body->rigid = &rigid;
    body->carrier = &rigid.object();
    rigid.body_ = body;
    bodies.push_back(std::move(record));
    anyDirty = true;
    wheelsChanged = true;

    std::vector<Collider*> below;
    std::vector<const SceneObject*> stack{&rigid.object()};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        // Colliders without a record are left alone: those still pending are homed by Flush right
        // after. The list is complete before anything is moved.
        for (auto& c : o->components())
            if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->body_) below.push_back(collider);
        for (auto& child : o->children()) stack.push_back(child.get());
    }
    for (Collider* c : below)
        if (Nearest(*c) == body) {
            Detach(*c);
            Home(*c);
        }
    return body;
}

// Files the collider in a record and marks that record for rebuilding; the Bullet shape itself is
// made later in Flush. A refused mesh keeps a null record, so later change marks on it do nothing.
void Physics::Backend::Home(Collider& collider) {
    PhysicsBody* owner = Nearest(collider);
    if (owner && collider.Shape().kind == ShapeKind::Mesh) {
        Log::Error("MeshCollider '" + collider.object().Path() +
                   "' is left out of its RigidBody: triangle meshes are static; use boxes, spheres or capsules");
        return;
    }
    if (!owner) owner = StaticHome(collider);
    collider.body_ = owner;
    owner->colliders.push_back(&collider);
    owner->dirty = true;
    anyDirty = true;
}

// Static colliders share one Bullet object per cell of 64 by 64 metres on the ground; height plays
// no part. One at x = 130 falls in floor(130 / 64) = 2, one at x = -1 in -1. Meshes, colliders
// wider than a cell and those at a position that is not finite get a record of their own.
PhysicsBody* Physics::Backend::StaticHome(const Collider& collider) {
    const ColliderShape shape = collider.Shape();
    const btVector3 at = ObjectPose(collider.object()) * ToBt(collider.center);
    // Written as a negated <= so that a NaN size also counts as too large.
    const bool alone = shape.kind == ShapeKind::Mesh || !(Span(shape) <= kStaticCell) ||
                       !std::isfinite(at.x()) || !std::isfinite(at.z());
    const auto index = [](btScalar metres) {  // a stray far-off collider is filed at the edge
        return static_cast<int>(std::clamp(std::floor(metres / kStaticCell), -kFarthestCell, kFarthestCell));
    };
    // Friction and bounciness belong to the key because a Bullet object has one value of each for
    // all its children.
    const StaticCell where{alone ? 0 : index(at.x()), alone ? 0 : index(at.z()), collider.friction, collider.bounciness};
    if (!alone)
        if (auto it = cells.find(where); it != cells.end()) return it->second;
    auto record = std::make_unique<PhysicsBody>();
    PhysicsBody* body = record.get();
    bodies.push_back(std::move(record));
    if (alone) {
        body->carrier = &collider.object();
    } else {
        body->cell = true;
        body->where = where;
        cells[where] = body;
    }
    return body;
}

// A freed address may be handed out again, and a leftover pair would then make a new party look as
// if it had been touching already. Erasing keeps the order of the rest, which the binary search in
// CollectContacts relies on.
void Physics::Backend::Forget(const void* party) {
    std::erase_if(touching, [party](const Pair& p) { return p.first == party || p.second == party; });
}

void Physics::Backend::Detach(Collider& collider) {
    PhysicsBody* body = collider.body_;
    collider.body_ = nullptr;
    collider.childIndex_ = -1;
    if (!body) return;
    EraseValue(body->colliders, &collider);
    if (!body->rigid) {
        Forget(&collider);
        // An empty static record has to go, since Rebuild reads the first collider of a lone one.
        // The record of a rigid body stays without colliders, as it still moves.
        if (body->colliders.empty()) Destroy(body);
        else body->dirty = anyDirty = true;
        return;
    }
    body->dirty = true;
    anyDirty = true;
}

// The Bullet object leaves the world first and the links and cell entry are cleared while the
// record can still be read. Erasing it from `bodies` frees it, so nothing after that line may
// touch `body`.
void Physics::Backend::Destroy(PhysicsBody* body) {
    if (body->built) world.removeCollisionObject(body->object.get());
    for (Collider* c : body->colliders) c->body_ = nullptr;
    if (body->rigid) body->rigid->body_ = nullptr;
    if (body->cell) cells.erase(body->where);
    Forget(body);
    for (Collider* c : body->colliders) Forget(c);
    std::erase_if(bodies, [body](const std::unique_ptr<PhysicsBody>& b) { return b.get() == body; });
    wheelsChanged = true;
    movingStale = true;
}

// The records with a Bullet rigid body, kinematic ones included. The list is kept between calls
// and made again only after Rebuild or Destroy marked it stale, so steps don't scan the static
// records.
const std::vector<PhysicsBody*>& Physics::Backend::Moving() {
    if (movingStale) {
        movingStale = false;
        moving.clear();
        for (auto& body : bodies)
            if (body->rb) moving.push_back(body.get());
    }
    return moving;
}

// Throws the Bullet object away and makes a new one from the components' present fields, carrying
// pose and velocity over, so a change of mass or shape at run time does not stop a moving body.
void Physics::Backend::Rebuild(PhysicsBody& body) {
    // Must come before the carrier is read: StaticHome gives a cell no carrier.
    if (body.cell) return RebuildCell(body);
    body.dirty = false;
    movingStale = true;
    btVector3 velocity(0, 0, 0), angular(0, 0, 0);
    btTransform objectPose = ObjectPose(*body.carrier);
    const bool moved = !body.written || body.carrier->node().position() != body.writtenPosition ||
                       body.carrier->node().rotation() != body.writtenRotation;
    if (body.built) {
        if (body.rb) {
            velocity = body.rb->getLinearVelocity();
            angular = body.rb->getAngularVelocity();
            // The node may show a pose between two steps, so Bullet's own pose is taken unless
            // game code moved the node. `com` still holds the centre the old body was built with,
            // which is the one to undo.
            if (!moved) objectPose = body.rb->getWorldTransform() * Offset(-body.com);
        }
        world.removeCollisionObject(body.object.get());
        body.built = false;
    } else if (body.rigid) {
        // Before the first build there is no Bullet body to hold a velocity, so the one kept on
        // the component is used.
        velocity = ToBt(body.rigid->pendingVelocity_);
        angular = ToBt(body.rigid->pendingAngularVelocity_);
    }
    // The order matters: the object points to its shape, the shape to its children or to the mesh
    // arrays, so users go before what they use.
    body.object.reset();
    body.rb = nullptr;
    body.shape.reset();
    body.childShapes.clear();
    body.mesh.reset();

    if (body.rigid) {
        const RigidBody& r = *body.rigid;
        body.com = ToBt(r.centerOfMass());
        const btTransform toObject = objectPose.inverse();
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.colliders.size()));
        for (std::size_t i = 0; i < body.colliders.size(); ++i) {
            Collider* c = body.colliders[i];
            auto child = MakeConvex(c->Shape());
            btTransform local = toObject * ObjectPose(c->object()) * Offset(ToBt(c->center));
            // The compound's origin is the centre of mass: with the centre at y = -0.5, a collider
            // at the object's origin becomes a child at y = +0.5.
            local.setOrigin(local.getOrigin() - body.com);
            compound->addChildShape(local, child.get());
            // Child i is collider i in the record; rays, sweeps and contacts report a child index
            // and find the collider by it.
            c->childIndex_ = static_cast<int>(i);
            body.childShapes.push_back(std::move(child));
        }
        const bool kinematic = r.isKinematic;
        const btScalar mass = kinematic ? 0 : std::max(r.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
            else inertia = btVector3(mass, mass, mass) * 0.1f;
        }
        btCollisionShape* shape = compound.get();
        if (compound->getNumChildShapes() == 0) {
            body.shape = std::make_unique<btEmptyShape>();
            shape = body.shape.get();
            // The childless compound is kept alive with the record, but Bullet is given an empty
            // shape. Sweep then finds no compound and leaves the body alone.
            body.childShapes.push_back(std::move(compound));
        } else {
            body.shape = std::move(compound);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = objectPose * Offset(body.com);
        info.m_linearDamping = Damping(r.drag);
        info.m_angularDamping = Damping(r.angularDrag);
        if (!body.colliders.empty()) {
            // One Bullet body has one friction and one restitution, so the first collider's values
            // hold for the whole compound.
            info.m_friction = body.colliders.front()->friction;
            info.m_restitution = body.colliders.front()->bounciness;
        }
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setSleepingThresholds(0.05f, 0.05f);
        if (kinematic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet reads the moves of a kinematic body while it is active, so it is never
            // allowed to fall asleep.
            rb->setActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            // Half the thinnest side of the compound's box, the distance Sweep lets a body move in
            // a step unchecked: a box of 4 by 1.2 by 2 gives 0.6. At least one centimetre, so that
            // a very thin body isn't swept for every tiny move.
            body.sweepDistance = std::max(std::min({half.x(), half.y(), half.z()}), btScalar(0.01));
            rb->setLinearVelocity(velocity);
            rb->setAngularVelocity(angular);
        }
        if (r.freezeRotation) {
            rb->setAngularFactor(0);
            rb->setFlags(rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);  // nothing to turn
        }
        // Set before the body is added, because addRigidBody otherwise gives it the world's
        // gravity.
        if (!r.useGravity) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.rb = rb.get();
        body.object = std::move(rb);
        body.object->setUserPointer(&body);
        if (body.colliders.empty())
            world.addRigidBody(body.rb, btBroadphaseProxy::DefaultFilter, 0);
        else
            world.addRigidBody(body.rb);
        if (!r.useGravity) body.rb->setGravity(btVector3(0, 0, 0));
        body.previous = body.current = body.rb->getWorldTransform();
        // The body has just been added with the usual filter and gravity, so a driven one must
        // count as not yet switched; DriveBody then switches it at the next step.
        body.weightless = false;
    } else {
        // A static record outside the cells holds exactly one collider.
        Collider* c = body.colliders.front();
        ColliderShape geometry = c->Shape();
        if (geometry.kind == ShapeKind::Mesh) {
            const auto& verts = *geometry.vertices;
            body.meshVertices.clear();
            for (Vector3 v : verts) body.meshVertices.push_back(ToBt(v));
            body.meshIndices.clear();
            // Stops before an incomplete triple: 7 indices give two triangles and the last index
            // is left out.
            for (std::size_t i = 0; i + 2 < geometry.triangles->size(); i += 3) {
                int a = (*geometry.triangles)[i], b = (*geometry.triangles)[i + 1], d = (*geometry.triangles)[i + 2];
                int n = static_cast<int>(verts.size());
                if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;  // bad index: the triangle is dropped
                body.meshIndices.insert(body.meshIndices.end(), {a, b, d});
            }
            if (body.meshIndices.empty()) {
                body.shape = std::make_unique<btEmptyShape>();
            } else {
                // Bullet keeps pointers into these two vectors instead of copying them, so they
                // live in the record and must not change while the shape exists. The stride is
                // that of btVector3, which has a fourth, unused float.
                body.mesh = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(body.meshIndices.size() / 3), body.meshIndices.data(), 3 * sizeof(int),
                    static_cast<int>(body.meshVertices.size()), body.meshVertices[0].m_floats, sizeof(btVector3));
                body.shape = std::make_unique<btBvhTriangleMeshShape>(body.mesh.get(), true);
            }
        } else {
            body.shape = MakeConvex(geometry);
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(body.shape.get());
        object->setWorldTransform(objectPose * Offset(ToBt(c->center)));
        object->setFriction(c->friction);
        object->setRestitution(c->bounciness);
        object->setUserPointer(&body);
        c->childIndex_ = 0;
        object->setActivationState(ISLAND_SLEEPING);  // static: never moves once built
        body.object = std::move(object);
        world.addCollisionObject(body.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    body.built = true;
    // Recording the node's pose as written keeps the next step from taking it for a move by game
    // code.
    body.written = true;
    body.writtenPosition = body.carrier->node().position();
    body.writtenRotation = body.carrier->node().rotation();
    wheelsChanged = true;
}

// The cell's colliders placed in the world frame: a static collider never moves once built.
void Physics::Backend::RebuildCell(PhysicsBody& body) {
    body.dirty = false;
    if (body.built) world.removeCollisionObject(body.object.get());
    body.built = false;
    body.object.reset();
    body.childShapes.clear();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.colliders.size()));
    for (std::size_t i = 0; i < body.colliders.size(); ++i) {
        Collider* c = body.colliders[i];
        auto child = MakeConvex(c->Shape());
        compound->addChildShape(ObjectPose(c->object()) * Offset(ToBt(c->center)), child.get());
        c->childIndex_ = static_cast<int>(i);
        body.childShapes.push_back(std::move(child));
    }
    body.shape = std::move(compound);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(body.shape.get());
    object->setFriction(body.where.friction);
    object->setRestitution(body.where.bounciness);
    object->setUserPointer(&body);
    object->setActivationState(ISLAND_SLEEPING);
    body.object = std::move(object);
    world.addCollisionObject(body.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    body.built = true;
    // Filled one child at a time, the tree is as lopsided as the order the city was laid out in.
    static_cast<btCompoundShape&>(*body.shape).getDynamicAabbTree()->optimizeTopDown();
}

// Shares a body's mass evenly among its wheels: 1200 kg on four wheels gives 300 each. A wheel
// with no body above it is told 0. Runs after joins, departures and rebuilds, since any of them
// may change the mass or the count.
void Physics::Backend::CountWheels() {
    wheelsChanged = false;
    std::vector<std::pair<const RigidBody*, int>> counts;
    for (WheelCollider* w : wheels)
        if (RigidBody* r = w->attachedRigidbody()) {
            auto it = std::find_if(counts.begin(), counts.end(), [r](auto& c) { return c.first == r; });
            if (it == counts.end()) counts.push_back({r, 1});
            else ++it->second;
        }
    for (WheelCollider* w : wheels) {
        RigidBody* r = w->attachedRigidbody();
        auto it = std::find_if(counts.begin(), counts.end(), [r](auto& c) { return c.first == r; });
        w->SetSprungMass(r && it != counts.end() ? r->mass / static_cast<float>(it->second) : 0.0f);
    }
}

// Puts every moving body where the step is to start, then applies drag and drive. Kinematic bodies
// follow their nodes at every step; the others only when the node's pose differs from the last one
// written.
void Physics::Backend::BeforeStep(float dt) {
    for (PhysicsBody* body : Moving()) {
        btRigidBody& rb = *body->rb;
        Node& node = body->carrier->node();
        if (body->rigid->isKinematic) {
            rb.setWorldTransform(CenterFrame(*body));  // Bullet derives the push velocity from the move
        } else if (node.position() != body->writtenPosition || node.rotation() != body->writtenRotation) {
            // Moved by game code since the last write: the body goes there, keeping its velocity.
            btTransform t = CenterFrame(*body);
            rb.setWorldTransform(t);
            rb.setInterpolationWorldTransform(t);
            // Both ends of the interpolation jump along, so WritePoses does not slide the object
            // across the gap and Sweep does not check the way between.
            body->previous = body->current = t;
            body->writtenPosition = node.position();
            body->writtenRotation = node.rotation();
            rb.activate(true);
        }
        AirDrag(*body, dt);
        DriveBody(*body, dt);
        // Kept from before the solver, which takes away the approach speed on impact;
        // CollectContacts reports how hard two bodies met and needs the speed from before.
        body->stepVelocity = rb.getLinearVelocity();
        body->stepAngularVelocity = rb.getAngularVelocity();
        body->stepCenter = rb.getCenterOfMassPosition();
    }
}

// Air resistance grows with the square of the speed: with a constant drive it sets the top speed.
// Never more than stops the body within the step.
void Physics::Backend::AirDrag(PhysicsBody& body, float dt) {
    const RigidBody& r = *body.rigid;
    if (r.isKinematic || r.airDrag <= 0 || !body.rb->isActive()) return;
    const btVector3 v = body.rb->getLinearVelocity();
    const btScalar speed = v.length();
    if (speed <= 0) return;
    // The second term is the force that would stop the body in exactly one step. With airDrag 0.5,
    // 0.1 kg at 100 m/s and a step of 0.02 s, the drag would be 5000 but the limit is 0.1 * 100 /
    // 0.02 = 500; without it the body would be thrown backwards.
    const btScalar force = std::min(r.airDrag * speed * speed, std::max(r.mass, 1e-4f) * speed / dt);
    body.rb->applyCentralForce(-v / speed * force);
}

// The drive is a velocity change bounded like a grip, applied before the solver: within the
// step a blow meets the body's own mass, not an unstoppable motor. Its driver holds it on its
// way, so while driven it passes through static colliders (a kerb, an overhanging branch)
// and meets only bodies.
void Physics::Backend::DriveBody(PhysicsBody& body, float dt) {
    const RigidBody& r = *body.rigid;
    btRigidBody& rb = *body.rb;
    const bool weightless = r.driven() && !r.isKinematic;
    if (weightless != body.weightless) {
        body.weightless = weightless;
        // Bullet reads the filter when a body is added, so a change means taking it out and adding
        // it again. A body without colliders was added to meet nothing and is left that way.
        if (!body.colliders.empty()) {
            world.removeRigidBody(&rb);
            world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, weightless ? kDrivenMeets : btBroadphaseProxy::AllFilter);
        }
        // Must follow the adding, which sets the world's gravity on the body.
        rb.setGravity(weightless || !r.useGravity ? btVector3(0, 0, 0) : ToBt(gravity));
    }
    if (!weightless) return;
    const btVector3 v = rb.getLinearVelocity();
    btVector3 change = ToBt(r.driveVelocity()) - v;
    // The most the velocity may change in this step: at 10 m/s² and 0.02 s it is 0.2 m/s, so a
    // body asked to gain 5 m/s gets there over 25 steps.
    const btScalar most = r.driveAcceleration() * dt;
    if (change.length2() > most * most) change *= most / change.length();
    rb.setLinearVelocity(v + change);
    // Setting a velocity does not wake a body in Bullet, and a sleeping one would ignore the
    // drive.
    rb.activate(true);
}

// Shifts the two poses that WritePoses blends between, then corrects the newer one where a sweep
// found something in the way. Kinematic bodies go where their nodes say and are not swept.
void Physics::Backend::AfterStep() {
    for (PhysicsBody* body : Moving()) {
        body->previous = body->current;
        body->current = body->rb->getWorldTransform();
        if (!body->rigid->isKinematic) Sweep(*body);
    }
    CollectContacts();
}

// Bullet sweeps only single convex shapes; our bodies are compounds. A body that moved more than
// its thinnest half-extent in one step is swept child by child and stopped where it first met
// something in its way, so that the next step's contact turns it back instead of a tunnel.
void Physics::Backend::Sweep(PhysicsBody& body) {
    const btVector3 motion = body.current.getOrigin() - body.previous.getOrigin();
    if (motion.length2() <= body.sweepDistance * body.sweepDistance) return;
    auto* compound = dynamic_cast<btCompoundShape*>(body.shape.get());
    if (!compound) return;
    btScalar first = 1;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        auto* convex = dynamic_cast<btConvexShape*>(compound->getChildShape(i));
        if (!convex) continue;
        const btTransform local = compound->getChildTransform(i);
        SweepHit cb(body.object.get(), motion);
        world.convexSweepTest(convex, body.previous * local, body.current * local, cb);
        if (cb.hasHit()) first = std::min(first, cb.m_closestHitFraction);
    }
    if (first >= 1) return;
    // Placed touching, not short of it: a gap would leave the solver nothing to push against, and
    // the body would hover at the wall with its speed intact, stopped again at every step.
    const btScalar back = std::max(btScalar(0), first + kTouching / motion.length());
    btTransform t;
    t.setOrigin(body.previous.getOrigin().lerp(body.current.getOrigin(), back));
    t.setRotation(body.previous.getRotation().slerp(body.current.getRotation(), back));
    body.rb->setWorldTransform(t);
    body.rb->setInterpolationWorldTransform(t);
    // The drawn pose and the next step's sweep both start from the corrected place.
    body.current = t;
}

// Builds this step's set of touching pairs and reports those that were not in the last one, so a
// contact is told once, when it begins. A new pair needs a point within kTouching, but a known one
// lasts while Bullet keeps any point; this keeps a body that rests or trembles from being reported
// over and over.
void Physics::Backend::CollectContacts() {
    scratch.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto* a = static_cast<PhysicsBody*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<PhysicsBody*>(m->getBody1()->getUserPointer());
        if (!a || !b || a == b) continue;
        Collider* ca = a->ColliderAt(m->getContactPoint(0).m_index0);
        Collider* cb = b->ColliderAt(m->getContactPoint(0).m_index1);
        if (!ca || !cb) continue;
        const void* pa = Party(*a, *ca);
        const void* pb = Party(*b, *cb);
        // The lower address goes first, so a pair has one key whichever way round Bullet lists it.
        Pair key = pa < pb ? Pair{pa, pb} : Pair{pb, pa};
        // Two compounds can have several manifolds, one for each pair of children; the first that
        // counts speaks for the pair. `scratch` is not sorted yet, hence the plain search.
        if (std::find(scratch.begin(), scratch.end(), key) != scratch.end()) continue;
        const bool was = std::binary_search(touching.begin(), touching.end(), key);
        int deepest = -1;
        for (int j = 0; j < m->getNumContacts(); ++j)
            if (m->getContactPoint(j).getDistance() <= kTouching) {
                deepest = j;
                break;
            }
        if (!was && deepest < 0) continue;
        scratch.push_back(key);
        if (was) continue;

        const btManifoldPoint& pt = m->getContactPoint(deepest);
        // The chosen point may belong to other children than point 0, so the colliders are looked
        // up again.
        ca = a->ColliderAt(pt.m_index0);
        cb = b->ColliderAt(pt.m_index1);
        if (!ca || !cb) continue;
        const btVector3 p = pt.getPositionWorldOnB();
        const btVector3 va = a->StepPointVelocity(p), vb = b->StepPointVelocity(p);
        // Both sides are told the same event from their own view: the other's collider, the
        // velocity relative to the other, and a normal towards the hearer. Bullet's normal points
        // from B to A, so B gets it reversed.
        Contact toA{cb, &cb->object(), FromBt(va - vb), FromBt(p), FromBt(pt.m_normalWorldOnB)};
        Contact toB{ca, &ca->object(), FromBt(vb - va), FromBt(p), FromBt(-pt.m_normalWorldOnB)};
        reports.push_back({Ref<SceneObject>(Hearer(*a, *ca)), toA, Ref<Component>(cb), Ref<SceneObject>(&cb->object())});
        reports.push_back({Ref<SceneObject>(Hearer(*b, *cb)), toB, Ref<Component>(ca), Ref<SceneObject>(&ca->object())});
    }
    // Sorted for the binary search of the next step. The swap also keeps the old vector's memory
    // for reuse.
    std::sort(scratch.begin(), scratch.end());
    touching.swap(scratch);
}

// ---------------------------------------------------------------- service

Physics::Physics() : backend_(std::make_unique<Backend>()) {}

Physics::~Physics() = default;

void Physics::Attach(World& world) {
    world.Provide<Physics>(*this);
    world.AddSystem(*this);
}

void Physics::Detach(World& world) { world.RemoveSystem(*this); }

// With a step of 0.02 s, a frame of 0.05 s runs two steps and leaves 0.01 s for the next frame.
// Poses and contacts wait until the steps are done, so contact handlers see the poses of this
// frame and run outside the simulation.
void Physics::Simulate(World& world, double gameSeconds) {
    if (gameSeconds > 0) paid_ += gameSeconds;
    const double step = std::max(fixedTimeStep, 1e-4f);
    const int cap = std::max(maxStepsPerFrame, 1);
    int steps = 0;
    // The small tolerance lets a step run when rounding has left the time a hair short of it; the
    // subtraction is then held at zero.
    while (paid_ + 1e-9 >= step && steps < cap) {
        RunStep(world);
        paid_ = std::max(paid_ - step, 0.0);
        ++steps;
    }
    // With a cap of 5 steps of 0.02 s, a frame of 0.25 s runs 0.1 s and leaves 0.15 s, of which
    // only the remainder of 0.01 s is kept. Owing the rest would make the next frames run at the
    // cap as well.
    if (paid_ >= step) paid_ = std::fmod(paid_, step);  // over the cap: that time is dropped, not owed
    WritePoses();
    DeliverContacts(world);
}

// Runs one fixed step at once, whatever time has been paid in, and leaves that account as it is.
void Physics::Step(World& world) {
    RunStep(world);
    WritePoses();
    DeliverContacts(world);
}

// How far the time paid in reaches into the next step: 0.01 s of a 0.02 s step is 0.5. WritePoses
// uses it to place objects between the last two poses.
float Physics::stepFraction() const {
    return Clamp01(static_cast<float>(paid_ / std::max(fixedTimeStep, 1e-4f)));
}

// The order is fixed: pending changes are built first, bodies are placed and driven, the wheels
// act on those bodies, and only then does Bullet integrate, so what the wheels apply counts in
// this same step.
void Physics::RunStep(World&) {
    Backend& b = *backend_;
    b.Flush();
    if (gravity != b.gravity) {
        b.gravity = gravity;
        b.world.setGravity(ToBt(gravity));
        // Bullet's world hands new gravity only to bodies that are awake, so sleeping ones are
        // given it here one by one.
        for (PhysicsBody* body : b.Moving())
            if (body->rigid->useGravity && !body->weightless) body->rb->setGravity(ToBt(gravity));
    }
    const float dt = std::max(fixedTimeStep, 1e-4f);
    b.BeforeStep(dt);
    for (WheelCollider* w : b.wheels) w->FixedStep(*this, dt);
    // With 0 substeps Bullet advances by exactly dt in one go and does no time keeping of its own;
    // Simulate does that.
    b.world.stepSimulation(dt, 0, dt);
    b.AfterStep();
    ++stepCount_;
}

void Physics::WritePoses() {
    const float k = stepFraction();
    for (PhysicsBody* body : backend_->Moving()) {
        // Here the node leads and the body follows, in BeforeStep.
        if (body->rigid->isKinematic) continue;
        Node& node = body->carrier->node();
        // Moved by game code in a frame that ran no step: the next step takes the body there, and
        // writing the old pose now would undo the move.
        if (body->written && (node.position() != body->writtenPosition || node.rotation() != body->writtenRotation)) continue;
        btTransform t = body->current;
        if (body->rigid->interpolate) {
            // Drawing runs up to one step behind the simulation: at k = 0 the node shows the
            // previous pose, at k = 1 the current one. That hides the uneven number of steps per
            // frame.
            t.setOrigin(body->previous.getOrigin().lerp(body->current.getOrigin(), k));
            t.setRotation(body->previous.getRotation().slerp(body->current.getRotation(), k));
        }
        t = t * Offset(-body->com);
        node.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        // Read back from the node instead of copied from t, so that the exact comparisons in
        // BeforeStep and above are not upset by rounding inside the node.
        body->writtenPosition = node.position();
        body->writtenRotation = node.rotation();
        body->written = true;
    }
}

void Physics::DeliverContacts(World& world) {
    if (backend_->reports.empty()) return;
    std::vector<Backend::Report> reports;
    // Handlers run game code, which may step the physics and cause new reports; those land in the
    // emptied list and not in the one being walked.
    reports.swap(backend_->reports);
    for (auto& r : reports)
        if (r.target && r.other && r.otherObject) world.DispatchContact(*r.target, r.contact);
}

// ---------------------------------------------------------------- queries

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
    return RaycastIgnoring(nullptr, origin, direction, maxDistance, hit, layerMask);
}

// Flush makes colliders that joined or changed since the last step visible to the ray. `hit` is
// cleared even when the answer is false, and a zero direction or a distance that is zero, negative
// or NaN finds nothing.
bool Physics::RaycastIgnoring(const RigidBody* ignored, Vector3 origin, Vector3 direction, float maxDistance,
                              RaycastHit& hit, std::uint32_t layerMask) {
    backend_->Flush();
    ++rayCount_;
    hit = {};
    Vector3 d = direction.Normalized();
    if (d.SqrLength() == 0 || !(maxDistance > 0)) return false;
    // An infinite distance is allowed by callers' arithmetic but would make the end point useless,
    // so the reach has a finite limit.
    const float reach = std::min(maxDistance, 1e7f);
    const btVector3 from = ToBt(origin), to = ToBt(origin + d * reach);
    FirstHit cb(from, to, backend_->rayStack);
    cb.ignored = ignored ? ignored->body_ : nullptr;
    cb.mask = layerMask;
    backend_->broadphase.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = FromBt(from.lerp(to, cb.fraction));
    hit.normal = FromBt(cb.normal).Normalized();
    // The direction has unit length, so the fraction of the reach is metres: 0.25 of 200 is 50.
    hit.distance = cb.fraction * reach;
    hit.collider = cb.collider;
    hit.object = &cb.collider->object();
    return true;
}

bool Physics::SphereCastIgnoring(const RigidBody* ignored, Vector3 origin, float radius, Vector3 direction,
                                 float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
    backend_->Flush();
    hit = {};
    const Vector3 d = direction.Normalized();
    if (d.SqrLength() == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    btSphereShape sphere(radius);
    SphereHit cb(ignored ? ignored->body_ : nullptr, layerMask);
    backend_->world.convexSweepTest(&sphere, Offset(ToBt(origin)), Offset(ToBt(origin + d * maxDistance)), cb);
    if (!cb.hasHit() || !cb.collider) return false;
    // How far the sphere's centre travelled until it touched, not the distance from the origin to
    // the point of contact.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit.collider = cb.collider;
    hit.object = &cb.collider->object();
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask) {
    backend_->Flush();
    std::vector<Collider*> found;
    if (!(radius > 0)) return found;
    btSphereShape sphere(radius);
    // The probe exists for this one query and is never added to the world; contactTest takes it
    // from outside.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Offset(ToBt(center)));
    Overlaps cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.found = &found;
    backend_->world.contactTest(&probe, cb);
    return found;
}

// ---------------------------------------------------------------- membership

void Physics::AddBody(RigidBody& body) { backend_->pendingBodies.push_back(&body); }

void Physics::RemoveBody(RigidBody& body) {
    Backend& b = *backend_;
    // A body may leave before any Flush has seen it; it then has no record, and the queue must not
    // keep a pointer to it.
    EraseValue(b.pendingBodies, &body);
    PhysicsBody* record = body.body_;
    if (!record) return;
    // Its colliders go back to find a home: a body further up, or static.
    for (Collider* c : record->colliders) {
        c->body_ = nullptr;
        b.pendingColliders.push_back(c);
    }
    // The list is emptied before Destroy, which would otherwise go through colliders that are
    // already waiting for a new home.
    record->colliders.clear();
    b.Destroy(record);
}

void Physics::AddCollider(Collider& collider) { backend_->pendingColliders.push_back(&collider); }

// The collider may still be queued, filed in a record or, as a refused mesh, neither; Detach copes
// with a null record.
void Physics::RemoveCollider(Collider& collider) {
    EraseValue(backend_->pendingColliders, &collider);
    backend_->Detach(collider);
}

void Physics::AddWheel(WheelCollider& wheel) {
    backend_->wheels.push_back(&wheel);
    backend_->wheelsChanged = true;
}

void Physics::RemoveWheel(WheelCollider& wheel) {
    EraseValue(backend_->wheels, &wheel);
    backend_->wheelsChanged = true;
}

// A body without a record has nothing to rebuild, since its first build reads the fields as they
// are then. The wheels are counted again because their share follows the mass.
void Physics::MarkChanged(RigidBody& body) {
    if (!body.body_) return;
    body.body_->dirty = true;
    backend_->anyDirty = true;
    backend_->wheelsChanged = true;
}

void Physics::MarkChanged(Collider& collider) {
    if (!collider.body_) return;
    collider.body_->dirty = true;
    backend_->anyDirty = true;
}

}  // namespace skid
