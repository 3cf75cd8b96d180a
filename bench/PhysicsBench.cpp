// One fixed step of a car (a two-box body on four ray-cast wheels) through our physics,
// against raw Bullet stepping the same body with four ray tests and a spring at each.
// Both cars rest on a flat ground and are kept awake, as a driven car is; then both are
// driven in circles, ours by motor torque and steering, raw Bullet's by the same drive and a
// plain tyre at each contact.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>

#include "BenchRatio.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

namespace skid {
namespace {

constexpr float kStep = 0.02f;
constexpr float kMass = 1200;
constexpr int kSettleSteps = 300;
// Steps per measurement: 400 s of game time, within which neither car leaves its ground.
constexpr int kMeasuredSteps = 20000;
constexpr int kRepetitions = 9;  // the ratio takes the medians

// The car, in its own frame.
struct CarBox {
    Vector3 size, center;
};
constexpr CarBox kBoxes[] = {{{1.8f, 0.5f, 4.2f}, {0, 0.45f, 0}}, {{1.4f, 0.5f, 2.0f}, {0, 0.95f, -0.2f}}};
constexpr Vector3 kWheels[] = {{-0.8f, 0.35f, 1.35f}, {0.8f, 0.35f, 1.35f}, {-0.8f, 0.35f, -1.35f}, {0.8f, 0.35f, -1.35f}};
constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.3f;
constexpr Vector3 kGroundSize{400, 1, 400};
constexpr float kSpawnHeight = 0.3f;
constexpr float kDriveTorque = 300;  // newton-metres at each rear wheel
constexpr float kSteer = 15;         // degrees at the front wheels

// ---------------------------------------------------------------- ours

struct OurCar {
    Physics physics;
    World world;
    RigidBody* body = nullptr;
    WheelCollider* wheels[4] = {};

    explicit OurCar(bool driven = false) {
        physics.Attach(world);
        SceneObject& ground = world.CreateObject("Ground");
        ground.node().SetPosition({0, -kGroundSize.y / 2, 0});
        ground.AddComponent<BoxCollider>().size = kGroundSize;

        SceneObject& car = world.CreateObject("Car");
        car.node().SetPosition({0, kSpawnHeight, 0});
        body = &car.AddComponent<RigidBody>();
        body->mass = kMass;
        for (const CarBox& b : kBoxes) {
            auto& box = car.AddComponent<BoxCollider>();
            box.size = b.size;
            box.center = b.center;
        }
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = car.AddChild(std::make_unique<SceneObject>("Wheel" + std::to_string(i)));
            w.node().SetLocalPosition(kWheels[i]);
            auto& wheel = w.AddComponent<WheelCollider>();
            wheel.radius = kRadius;
            wheel.suspensionDistance = kTravel;
            wheels[i] = &wheel;
        }
        if (driven) {
            wheels[0]->steerAngle = wheels[1]->steerAngle = kSteer;
            wheels[2]->motorTorque = wheels[3]->motorTorque = kDriveTorque;
        }
        physics.fixedTimeStep = kStep;
        world.Frame(0);  // start calls
        for (int i = 0; i < kSettleSteps; ++i) physics.Step(world);
    }
};

void BM_PhysicsCarStep(benchmark::State& state) {
    OurCar car;
    for (auto _ : state) {
        car.body->WakeUp();
        car.physics.Step(car.world);
    }
    benchmark::DoNotOptimize(car.body->position());
}
BENCHMARK(BM_PhysicsCarStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_PhysicsDrivenCarStep(benchmark::State& state) {
    OurCar car(true);
    for (auto _ : state) car.physics.Step(car.world);
    state.counters["mph"] = car.body->velocity().Length() * 2.23693633f;
    benchmark::DoNotOptimize(car.body->position());
}
BENCHMARK(BM_PhysicsDrivenCarStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- raw Bullet

// The nearest hit that is not the car itself.
struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(const btVector3& from, const btVector3& to, const btCollisionObject* car)
        : ClosestRayResultCallback(from, to), car(car) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != car && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* car;
};

struct RawCar {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(kGroundSize.x / 2, kGroundSize.y / 2, kGroundSize.z / 2)};
    btCollisionObject ground;
    btCompoundShape carShape;
    btBoxShape chassis{btVector3(kBoxes[0].size.x / 2, kBoxes[0].size.y / 2, kBoxes[0].size.z / 2)};
    btBoxShape cabin{btVector3(kBoxes[1].size.x / 2, kBoxes[1].size.y / 2, kBoxes[1].size.z / 2)};
    std::unique_ptr<btRigidBody> body;
    bool driven = false;

    explicit RawCar(bool drive = false) {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -kGroundSize.y / 2, 0)));
        world.addCollisionObject(&ground);

        btBoxShape* parts[] = {&chassis, &cabin};
        for (int i = 0; i < 2; ++i) {
            const Vector3 c = kBoxes[i].center;
            carShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)), parts[i]);
        }
        btVector3 inertia;
        carShape.calculateLocalInertia(kMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &carShape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(0, kSpawnHeight, 0));
        body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        for (int i = 0; i < kSettleSteps; ++i) Step();
        driven = drive;
    }

    // Four ray tests, a spring and damper at each wheel, one step.
    void Step() {
        const btTransform& pose = body->getWorldTransform();
        const btVector3 up = pose.getBasis().getColumn(1);
        const float reach = kTravel + kRadius;
        for (const Vector3& w : kWheels) {
            const btVector3 from = pose * btVector3(w.x, w.y, w.z);
            const btVector3 to = from - up * reach;
            GroundRay ray(from, to, body.get());
            world.rayTest(from, to, ray);
            if (!ray.hasHit()) continue;
            const float compression = kTravel - (ray.m_closestHitFraction * reach - kRadius);
            const btVector3 at = ray.m_hitPointWorld - body->getCenterOfMassPosition();
            const float load = kMass / 4 * 9.81f + 35000 * (compression - kTravel / 2) -
                               4500 * body->getVelocityInLocalPoint(at).dot(up);
            if (load <= 0) continue;
            body->applyForce(up * load, at);
            if (driven) Tyre(w, pose, up, at, load);
        }
        world.stepSimulation(kStep, 0, kStep);
    }

    // The drive at the rear, less a drag that gives the car a top speed, and a sideways grip
    // against the contact's slide held to the load.
    void Tyre(const Vector3& wheel, const btTransform& pose, const btVector3& up, const btVector3& at, float load) {
        constexpr float kDrag = 90;  // newtons per metre per second at each rear wheel
        const bool front = wheel.z > 0;
        const btQuaternion steer(up, front ? btRadians(kSteer) : 0);
        const btVector3 forward = quatRotate(steer, pose.getBasis().getColumn(2));
        const btVector3 side = up.cross(forward).normalized();
        const btVector3 velocity = body->getVelocityInLocalPoint(at);
        const float grip = btClamped(-velocity.dot(side) * load * 2, -load, load);
        const float drive = front ? 0 : kDriveTorque / kRadius - kDrag * velocity.dot(forward);
        body->applyForce(side * grip + forward * drive, at);
    }
};

void BM_RawBulletCarStep(benchmark::State& state) {
    RawCar car;
    for (auto _ : state) car.Step();
    benchmark::DoNotOptimize(car.body->getCenterOfMassPosition());
}
BENCHMARK(BM_RawBulletCarStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
SKID_RATIO("BM_PhysicsCarStep/iterations:20000/repeats:9", "BM_RawBulletCarStep/iterations:20000/repeats:9", 1.5);

void BM_RawBulletDrivenCarStep(benchmark::State& state) {
    RawCar car(true);
    for (auto _ : state) car.Step();
    state.counters["mph"] = car.body->getLinearVelocity().length() * 2.23693633f;
    benchmark::DoNotOptimize(car.body->getCenterOfMassPosition());
}
BENCHMARK(BM_RawBulletDrivenCarStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
SKID_RATIO("BM_PhysicsDrivenCarStep/iterations:20000/repeats:9",
           "BM_RawBulletDrivenCarStep/iterations:20000/repeats:9", 1.5);

}  // namespace
}  // namespace skid
