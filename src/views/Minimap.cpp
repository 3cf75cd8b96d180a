/*
 * Copies the car's x, z and heading in LateUpdate, after the car has moved; without a tagged car
 * the camera stays put.
 */
#include "views/Minimap.h"

#include "platform/core/World.h"

namespace skid {

void Minimap::Start() { playerCar = world().FindWithTag("Player"); }

void Minimap::LateUpdate() {
    if (!playerCar) return;
    const Node& car = playerCar->node();
    const Vector3 carPosition = car.position();
    node().SetPosition({carPosition.x, node().position().y, carPosition.z});
    node().SetEulerAngles({90, car.eulerAngles().y, 0});
}

}  // namespace skid
