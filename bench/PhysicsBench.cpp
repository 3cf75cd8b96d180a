// One fixed step of a car (a two-box body on four ray-cast wheels) through our physics,
// against Bullet's own ray-cast vehicle with the same body, mass, wheels, springs and grip.
// Both cars rest on a flat ground and are kept awake, as a driven car is; then both are
// driven in circles with the same steering and the same rule on the throttle (full drive at
// the rear below a set speed, none above), so both end at that speed.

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
constexpr float kCruise = 8;         // metres per second the throttle rule holds
constexpr float kSpring = 35000;     // newtons per metre, at each wheel
constexpr float kDamper = 4500;      // newton-seconds per metre
constexpr float kGrip = 1;           // peak tyre force per unit load

float Throttle(float speed) { return speed < kCruise ? kDriveTorque : 0; }
constexpr float kMph = 2.23693633f;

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
        for (WheelCollider* w : wheels) {
            w->suspensionSpring.spring = kSpring;
            w->suspensionSpring.damper = kDamper;
        }
        if (driven) wheels[0]->steerAngle = wheels[1]->steerAngle = kSteer;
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
    for (auto _ : state) {
        car.wheels[2]->motorTorque = car.wheels[3]->motorTorque = Throttle(car.body->velocity().Length());
        car.physics.Step(car.world);
    }
    state.counters["mph"] = car.body->velocity().Length() * kMph;
    benchmark::DoNotOptimize(car.body->position());
}
BENCHMARK(BM_PhysicsDrivenCarStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- Bullet's vehicle

struct BulletVehicle {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(kGroundSize.x / 2, kGroundSize.y / 2, kGroundSize.z / 2)};
    // A static body: Bullet's vehicle ray caster stands its wheels only on rigid bodies.
    btRigidBody ground{0, nullptr, &groundShape};
    btCompoundShape carShape;
    btBoxShape chassis{btVector3(kBoxes[0].size.x / 2, kBoxes[0].size.y / 2, kBoxes[0].size.z / 2)};
    btBoxShape cabin{btVector3(kBoxes[1].size.x / 2, kBoxes[1].size.y / 2, kBoxes[1].size.z / 2)};
    std::unique_ptr<btRigidBody> body;
    btDefaultVehicleRaycaster raycaster{&world};
    std::unique_ptr<btRaycastVehicle> vehicle;

    explicit BulletVehicle(bool driven = false) {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -kGroundSize.y / 2, 0)));
        world.addRigidBody(&ground);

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

        // Bullet's springs and dampers are per kilogram of the body; with no preload, a rest
        // length that sags to our car's ride height under a quarter of its weight.
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = kSpring / kMass;
        tuning.m_suspensionDamping = tuning.m_suspensionCompression = kDamper / kMass;
        tuning.m_maxSuspensionTravelCm = kTravel * 100;
        tuning.m_frictionSlip = kGrip;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        const float sag = kMass / 4 * 9.81f / kSpring;
        for (const Vector3& w : kWheels)
            vehicle->addWheel(btVector3(w.x, w.y, w.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel / 2 + sag,
                              kRadius, tuning, w.z > 0);
        world.addAction(vehicle.get());
        if (driven)
            for (int i = 0; i < 2; ++i) vehicle->setSteeringValue(btRadians(kSteer), i);
        for (int i = 0; i < kSettleSteps; ++i) Step();
    }
    void Step() { world.stepSimulation(kStep, 0, kStep); }
    void Drive() {
        const float force = Throttle(body->getLinearVelocity().length()) / kRadius;
        for (int i = 2; i < 4; ++i) vehicle->applyEngineForce(force, i);
    }
};

void BM_BulletVehicleStep(benchmark::State& state) {
    BulletVehicle car;
    for (auto _ : state) car.Step();
    benchmark::DoNotOptimize(car.body->getCenterOfMassPosition());
}
BENCHMARK(BM_BulletVehicleStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
SKID_RATIO("BM_PhysicsCarStep/iterations:20000/repeats:9", "BM_BulletVehicleStep/iterations:20000/repeats:9", 1.2);

void BM_BulletVehicleDrivenStep(benchmark::State& state) {
    BulletVehicle car(true);
    for (auto _ : state) {
        car.Drive();
        car.Step();
    }
    state.counters["mph"] = car.body->getLinearVelocity().length() * kMph;
    benchmark::DoNotOptimize(car.body->getCenterOfMassPosition());
}
BENCHMARK(BM_BulletVehicleDrivenStep)->Iterations(kMeasuredSteps)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
SKID_RATIO("BM_PhysicsDrivenCarStep/iterations:20000/repeats:9",
           "BM_BulletVehicleDrivenStep/iterations:20000/repeats:9", 1.2);

}  // namespace
}  // namespace skid
