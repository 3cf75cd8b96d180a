/*
 * Binds the physics component types and their members to the names that scene data uses for them.
 * One entry point takes the registry and fills it type by type, each through a chain of builder
 * calls. The box, sphere, capsule and mesh colliders first pass through a shared template that
 * adds their common fields. A string here is the name data must match, so changing one breaks data
 * that uses it, while a C++ member can be renamed freely.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace skid {

namespace {

// Returns the builder with the common fields already on it, so the caller can chain the fields of
// its own shape.
template <class T>
TypeBuilder<T> RegisterCollider(ComponentRegistry& registry, const char* name) {
    auto type = registry.Register<T>(name);
    type.Field("center", &T::center).Field("friction", &T::friction).Field("bounciness", &T::bounciness);
    return type;
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    // The centre of mass has no field here; code sets it through SetCenterOfMass.
    registry.Register<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::mass, Limit::Above(0))
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("airDrag", &RigidBody::airDrag)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("interpolate", &RigidBody::interpolate)
        .Field("freezeRotation", &RigidBody::freezeRotation)
        .Op("WakeUp", &RigidBody::WakeUp);
    RegisterCollider<BoxCollider>(registry, "BoxCollider").Field("size", &BoxCollider::size);
    RegisterCollider<SphereCollider>(registry, "SphereCollider").Field("radius", &SphereCollider::radius);
    RegisterCollider<CapsuleCollider>(registry, "CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    RegisterCollider<MeshCollider>(registry, "MeshCollider");
    // One description serves both friction curves of a wheel. Evaluate multiplies its result by
    // stiffness, so 0.5 halves the grip at every slip.
    const auto curve = Members<WheelFrictionCurve>()
                           .Add("extremumSlip", &WheelFrictionCurve::extremumSlip)
                           .Add("extremumValue", &WheelFrictionCurve::extremumValue)
                           .Add("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
                           .Add("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
                           .Add("stiffness", &WheelFrictionCurve::stiffness);
    // targetPosition is a fraction of suspensionDistance: 0.5 with a distance of 0.3 puts the
    // spring's rest at 0.15 of compression.
    const auto spring = Members<JointSpring>()
                            .Add("spring", &JointSpring::spring)
                            .Add("damper", &JointSpring::damper)
                            .Add("targetPosition", &JointSpring::targetPosition);
    // Registered directly, since a wheel's grip comes from its two curves instead of friction and
    // bounciness. A motorPowerLimit of 0 means no limit; otherwise torque is capped at limit over
    // spin, so 50000 at spin 100 allows 500.
    registry.Register<WheelCollider>("WheelCollider")
        .Field("mass", &WheelCollider::mass, Limit::Above(0))
        .Field("radius", &WheelCollider::radius, Limit::Above(0))
        .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Field("center", &WheelCollider::center)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring, spring)
        .Field("forwardFriction", &WheelCollider::forwardFriction, curve)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction, curve)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("motorSlipLimit", &WheelCollider::motorSlipLimit)
        .Field("motorPowerLimit", &WheelCollider::motorPowerLimit, Limit::AtLeast(0))
        .Field("rollingResistance", &WheelCollider::rollingResistance)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle);
}

}  // namespace skid
