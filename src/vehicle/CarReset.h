#pragma once
// Puts the player's car back on its wheels on the nearest road, facing along it: when the player
// asks (the T key, which the gamepad's top face button and the on-screen RESET button also hold)
// or by itself once the car has fallen off the map. For a car that is stuck, upside down, or
// wedged where a drift went wrong.
//
// The nearest road is the nearest spot, searched in rings about the car, where a ray from above
// first meets a collider tagged `roadTag` and a car-sized sphere there touches nothing else; the
// car faces the one of the road's four directions that runs clear the farthest, the one nearest
// its old heading among equals.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class Collider;
class Physics;
class RigidBody;

class CarReset : public Component {
public:
    std::string roadTag = "Road";
    float searchRadius = 200;  // m about the car within which a road is sought [Limit: > 0]
    float fallLimit = -20;     // height below which the car counts as off the map
    float clearance = 2.4f;    // m of radius kept free about the placed car [Limit: > 0]

    void Start() override;
    void Update() override;

    // Places the car now; false (the car left where it is) when no road is within reach.
    bool ResetCar();

private:
    struct Spot {
        Vector3 point, normal;
        const Collider* road = nullptr;
    };
    bool RoadAt(Physics& physics, float x, float z, Spot& spot) const;
    bool Clear(Physics& physics, const Spot& spot, float radius) const;
    Vector3 Heading(Physics& physics, const Spot& spot) const;
    float RunsClear(Physics& physics, const Spot& spot, Vector3 direction) const;

    Ref<RigidBody> body_;
    double nextFallTry_ = 0;  // game time of the next try while off the map
};

}  // namespace skid
